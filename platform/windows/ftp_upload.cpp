#include "platform/ftp_upload.h"

namespace platform {

// Nothing is sent from Windows yet; the caller is told so.
bool StartFtpUpload(const FtpUpload&) { return false; }

}  // namespace platform
