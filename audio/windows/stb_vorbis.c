/* stb_vorbis's implementation, compiled once for the Windows plug-in. The
 * decoder reads from memory or from a FILE* the plug-in opened itself; it
 * never opens files by name (its own fopen takes no Unicode paths). */
#include <stb_vorbis.h>
