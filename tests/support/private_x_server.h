#pragma once
#include <string>
#include <vector>

// An Xvfb of the test's own (1280 x 720, 24 bits unless asked otherwise), on a display number the
// server chooses itself, for tests that change or watch server-wide state (the
// root window, the bell) and must not meet the other tests running at the same
// time. It never resets, so what a test retains stays until the test ends.
// Start() points DISPLAY at it; the destructor stops it and points DISPLAY back.
class PrivateXServer {
 public:
  PrivateXServer() = default;
  ~PrivateXServer();
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  // True when the server answers; otherwise Problem() says why. `extra` goes
  // on the server's command line (e.g. "-extension", "GLX" for a display
  // without OpenGL).
  bool Start(int depth = 24, const std::vector<std::string>& extra = {});
  const std::string& Problem() const { return problem_; }
  // Ends the server, as when a display goes away under its clients.
  void Stop();
  const std::string& DisplayName() const { return display_; }

 private:
  int pid_ = 0;
  std::string display_;
  std::string problem_;
  std::string previousDisplay_;
};
