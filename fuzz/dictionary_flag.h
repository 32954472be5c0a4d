#pragma once
// Hands libFuzzer the target's dictionary when it was started without one, so every run of the
// target mutates with the input format's own words. libFuzzer reads its flags after this hook.
#include <string>
#include <string_view>
#include <vector>

namespace vellora::fuzz {

inline void use_dictionary(int* argc, char*** argv, const char* dictionary) {
  static std::vector<char*> arguments;
  static std::string flag;
  for (int i = 1; i < *argc; ++i)
    if (std::string_view((*argv)[i]).starts_with("-dict=")) return;
  flag = std::string("-dict=") + VELLORA_FUZZ_DICTIONARIES + "/" + dictionary;
  arguments.assign(*argv, *argv + *argc);
  arguments.push_back(flag.data());
  arguments.push_back(nullptr);
  *argc += 1;
  *argv = arguments.data();
}

}  // namespace vellora::fuzz
