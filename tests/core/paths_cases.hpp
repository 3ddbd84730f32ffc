// Table-driven cases for the choice of the program's file places: each builds a small
// tree in a scratch folder, feeds an environment, and names the paths it expects.
#pragma once

#include "program_paths.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// "{R}" in any string stands for the case's own scratch folder.
struct TPathsCase {
    const char* Name;                  // also the name of the case's scratch folder
    std::vector<std::string> Files;    // files to make, with their folders
    std::vector<std::string> ReadOnly; // folders made read-only (mode 0555) afterwards
    std::string ProgramDir;
    std::map<std::string, std::string> Env;
    TProgramPaths Expected;
    std::string Error = {};                        // when set: no paths, but EProgramPathsError with this text
    std::map<std::string, unsigned> Modes = {};    // folders made with these modes
    std::map<std::string, std::string> Links = {}; // links made, to these targets
};

// Folder mode for the program in "{R}/<dir>": all three files beside it.
TProgramPaths BesideIn(const std::string& dir);

class PathsCaseTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string Expand(const std::string& text) const;
    void Run(const TPathsCase& c);
    std::filesystem::path Root;
    std::filesystem::path CaseRoot;
};
