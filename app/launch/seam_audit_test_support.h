#pragma once
// What the seam audit and the architecture map read: the program launched as it launches itself
// (nothing installed by the test), and the folders of scripts/include-order.txt.

#include <map>
#include <memory>
#include <string>

#include "app/launch/corvane_application.h"

namespace ports {
class AnySlot;
}

std::shared_ptr<CorvaneApplication> launchTheProgram();

// The source tree's root.
std::string sourceRoot();
// The line of each folder of scripts/include-order.txt, counted from the lowest; the folders of one
// line share it.
std::map<std::string, int> includeOrderLines();
// A source file's path from the root, whether the compiler was given it absolute or relative.
std::string pathFromTheRoot(std::string file);
// The folder of the table that holds a path of the source tree (the longest); empty when none does.
std::string listedFolderOf(const std::string& path, const std::map<std::string, int>& lines);
// The folder of the table that holds the file that made the slot.
std::string declaringFolderOf(const ports::AnySlot& slot, const std::map<std::string, int>& lines);
