// INI files read and written the way the Windows private-profile functions do,
// so that files written on Windows or by hand keep working. Every call opens the
// file, works and closes it: nothing is cached, so edits made outside are seen.
// Names and values are bytes of the Windows-1250 code page.
#pragma once

#include <stdexcept>
#include <string>

class EIniFileException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TIniFile {
public:
    explicit TIniFile(std::string fileName) : FileName(std::move(fileName)) {}

    const std::string& GetFileName() const { return FileName; }

    // A section exists when it holds at least one key line.
    bool SectionExists(const std::string& section) const;
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    // An integer (decimal, or hexadecimal after 0x/0X): non-zero is true;
    // anything else gives the default.
    bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;

    // Throws EIniFileException("Unable to write to <path>") when the file cannot be written;
    // the file on disk is then left as it was.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteBool(const std::string& section, const std::string& key, bool value);

    // Longest value a read returns; the rest of a longer value is cut.
    static constexpr std::size_t MaxValueLength = 2047;

private:
    std::string FileName;
};

// Case-insensitive comparison over the letters of the Windows-1250 code page.
bool AnsiSameText(const std::string& a, const std::string& b);
