#pragma once

#include "IoTestSupport.h"

#include <QJsonObject>

#include <filesystem>
#include <string>
#include <vector>

namespace kvindo::test {

// One in-process run of the program with captured output.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

[[nodiscard]] Outcome runKvindo(const std::vector<std::string>& args, bool progressBar = false);

// A run that reads `input` as its standard input.
[[nodiscard]] Outcome runKvindoWithInput(const std::vector<std::string>& args, const std::string& input);

// The output as one JSON object per line; a line that is not one fails the
// test.
[[nodiscard]] std::vector<QJsonObject> jsonLines(const std::string& text);

[[nodiscard]] bool contains(const std::string& text, const std::string& part);

// A small drawn scan (150 dpi by default) written as a file in the folder,
// its parent folders made; analyses of it are quick.
std::filesystem::path writeScan(const TempDir& dir, const std::string& name, double dpi = 150,
                                double tilt = 4);

} // namespace kvindo::test
