#pragma once

// The polymorphic root of the boolean setting; destroying a setting saves nothing.
class CSettingBase {
 public:
  virtual ~CSettingBase() = default;
};
