#pragma once
#include <string>

namespace platform {
class DialogControls;
}

// A label of a dialog page shown as a link: blue, underlined, with the hand
// cursor over it; a click opens its address with the desktop's default
// handler (a web page in the browser, a mail address in the mail program).
class CHyperlink {
 public:
  void Attach(platform::DialogControls* controls, int id);
  void SetText(const std::string& text);
  void SetUrl(const std::string& url) { url_ = url; }
  const std::string& Url() const { return url_; }
  // The page passes every click on; true when it was this link's, which is
  // then opened (a beep when nothing could open it).
  bool OnClick(int id);

 private:
  platform::DialogControls* controls_ = nullptr;
  int id_ = 0;
  std::string url_;
};
