#pragma once
// Pictures as a hostile host sends them: a few kilobytes on the wire for any sides, so that a test can
// offer a reader 4000 x 4000 pixels (64 MB decoded) without drawing them first. Grey, 8 bits a pixel.
// Any thread.

#include <string>

namespace platform::testing {

std::string greyPng(int width, int height);
std::string greyJpeg(int width, int height);

}  // namespace platform::testing
