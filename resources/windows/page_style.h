// The window style of a settings page: a child of the sheet, which shows,
// enables and titles it, in the shell's dialog font.
#define SKYLOOM_PAGE_STYLE DS_SHELLFONT | WS_CHILD | WS_DISABLED | WS_CAPTION
