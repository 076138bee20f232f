// The seeds a measuring program is given: "a,b,c" or "first-last".
#pragma once

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

// Turns a seed text into numbers: a dash makes it an inclusive range, so "3-6" gives 3, 4, 5, 6;
// without one the text is split at commas. Empty text gives an empty list.
inline std::vector<int> SeedList(const std::string& text) {
    std::vector<int> seeds;
    const std::size_t dash = text.find('-');
    if (dash != std::string::npos) {
        for (int s = std::atoi(text.c_str()); s <= std::atoi(text.c_str() + dash + 1); ++s) {
            seeds.push_back(s);
        }
        return seeds;
    }
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');) {
        seeds.push_back(std::atoi(part.c_str()));
    }
    return seeds;
}
