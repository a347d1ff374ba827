#pragma once

// alsa-lib writes each failed device lookup to the terminal ("cannot find card
// '0'", "Unknown PCM default"). On a machine without sound those lines are all
// a user would see of music that simply cannot play, so while the engine is in
// use the library's messages go nowhere.
class AlsaMessages {
 public:
  AlsaMessages() = default;
  ~AlsaMessages() { Restore(); }
  AlsaMessages(const AlsaMessages&) = delete;
  AlsaMessages& operator=(const AlsaMessages&) = delete;

  // Silences the library if the process can load it; SDL loads the same one.
  void Silence();
  // Gives the library its own reporting back (before this module may go away).
  void Restore();

 private:
  void* library_ = nullptr;
};
