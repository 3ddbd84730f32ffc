// Replacing a file's contents so that a failure never leaves it half-written:
// the new bytes go to a temporary file beside it, are synced, then renamed over it.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

class ESafeWriteError : public std::runtime_error {
public:
    ESafeWriteError(const std::string& systemText, const std::string& path)
        : std::runtime_error(systemText + ": " + path), SystemText(systemText), Path(path) {}
    std::string SystemText;
    std::string Path;
};

// On failure the old file is untouched, the temporary file removed, and ESafeWriteError thrown.
void SafeReplaceFile(const std::string& path, std::string_view bytes);

// Reads the whole file; false when it cannot be opened as a regular file.
bool ReadWholeFile(const std::string& path, std::string& bytes);
