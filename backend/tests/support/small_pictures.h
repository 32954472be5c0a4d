#pragma once
// Solid-colour PNG pictures as Base64, for tests that plant a picture and find which one was read
// or printed: each size tells them apart.

namespace vellora::test_support {

inline constexpr const char* kPng40x30 =
    "iVBORw0KGgoAAAANSUhEUgAAACgAAAAeCAIAAADRv8uKAAAAKUlEQVR42u3NMQ0AAAjAsPlXhixkwNGkf5s6kVgsFovFYr"
    "FYLBaL/8YL9+Oprrlj/3UAAAAASUVORK5CYII=";
inline constexpr const char* kPng50x50 =
    "iVBORw0KGgoAAAANSUhEUgAAADIAAAAyCAIAAACRXR/"
    "mAAAAOUlEQVR42u3OAQkAAAjAsPdPZixrKAwWYDVdpKWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpfWrtaxHoYpj39XOA"
    "AAAAElFTkSuQmCC";

}  // namespace vellora::test_support
