// A scratch folder in memory, and checks that abort with a message.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// The targets write a file per input, which on a disk takes most of their time: their
// scratch folder is in memory. tools/fuzz names one that it removes after the run, even
// after a crash; otherwise each process makes its own and removes it at its end.
inline const std::string& ScratchDir() {
    static const std::string dir = [] {
        if (const char* given = std::getenv("PELVANTO_FUZZ_SCRATCH")) return std::string(given);
        std::string t = "/dev/shm/pelvanto-fuzz-XXXXXX";
        if (!mkdtemp(t.data())) {
            std::perror("pelvanto fuzz: no scratch folder in /dev/shm");
            std::abort();
        }
        static std::string made = t;
        std::atexit([] { std::filesystem::remove_all(made); });
        return t;
    }();
    return dir;
}

inline void PutFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

#define FUZZ_CHECK(cond)                                                                                               \
    do {                                                                                                               \
        if (!(cond)) {                                                                                                 \
            std::fprintf(stderr, "check failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__);                             \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (0)
