// Scratch directories and whole-file helpers for the core tests.
#pragma once

#include "test_common.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

std::string ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);
// The names in a folder.
std::set<std::string> Listing(const std::filesystem::path& dir);

// While it lives, writes past this many bytes of a file fail, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::size_t bytes);
    ~FileSizeLimit();

private:
    unsigned long long Saved;
};

// Runs body in a child process as user uid (and group uid), with no other groups, as
// root can: the parent may play another user meanwhile. Fails the test when the switch
// did not happen or a check failed in the child.
void AsUser(unsigned uid, const std::function<void()>& body);

// A fresh program directory for each test, with the program's state reset.
class ProgramDirTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::filesystem::path Path(const std::string& name) const { return Dir / name; }
    std::filesystem::path Dir;
};
