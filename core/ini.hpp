// INI files read and written the way the Windows private-profile functions do,
// so that files written on Windows or by hand keep working. Every call reads the file
// as it stands at that moment, however long the object is kept: a parse of the file is
// kept only while one stat finds its identity, size and modification time unchanged.
// A write edits the file as it stands, keeping what other programs wrote in the meantime.
// Names and values are bytes of the Windows-1250 code page.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "texts.hpp"

// Worded as CannotSave (a write) or CannotRead, with the path and the system's text.
class EIniFileException : public EWordedError {
public:
    using EWordedError::EWordedError;
};

// The file exists but cannot be read.
// A missing file reads as an empty one; this never does.
class EIniReadError : public EIniFileException {
public:
    using EIniFileException::EIniFileException;
};

class TIniFile {
public:
    explicit TIniFile(std::string fileName) : FileName(std::move(fileName)) {}

    // A section exists when it holds at least one key line.
    bool SectionExists(const std::string& section) const;
    std::string ReadString(const std::string& section, const std::string& key, const std::string& defaultValue) const;
    // An integer (decimal, or hexadecimal after 0x/0X): non-zero is true;
    // anything else gives the default.
    bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;
    // The key names of the section, in file order.
    std::vector<std::string> ReadSection(const std::string& section) const;
    // The name of every section header, in file order, a name given twice twice.
    std::vector<std::string> ReadSectionNames() const;

    // Throws EIniFileException when the file cannot be written, or when a name or the
    // value holds a line break (it would split the line); the file on disk is then left
    // as it was.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteBool(const std::string& section, const std::string& key, bool value);
    // Replaces the whole file with these bytes, by the safe save, for a file the program
    // keeps in order itself. Throws EIniFileException when it cannot be written.
    void WriteWhole(const std::string& bytes);
    // Several keys of one section in one save: the file holds all the old values or all
    // the new ones, whenever the program is stopped.
    void WriteStrings(const std::string& section, const std::vector<std::pair<std::string, std::string>>& values);

    // Longest value a read returns; the rest of a longer value is cut.
    static constexpr std::size_t MaxValueLength = 2047;

private:
    std::string FileName;
};

// Whether two section or key names are the same one, as the INI layer matches them:
// whatever the case of their Windows-1250 letters.
bool SameIniName(std::string_view a, std::string_view b);
// The form in which SameIniName compares names: equal forms, the same name.
std::string IniNameKey(std::string_view name);

// INI text held in memory (a file fetched from elsewhere), read as TIniFile reads a file.
class TIniBytes {
public:
    explicit TIniBytes(std::string bytes);
    std::string ReadString(const std::string& section, const std::string& key, const std::string& defaultValue) const;
    std::vector<std::string> ReadSection(const std::string& section) const;
    // The bytes with one key set, as TIniFile::WriteString would leave the file.
    std::string With(const std::string& section, const std::string& key, const std::string& value) const;

private:
    std::shared_ptr<const void> Text;
};
