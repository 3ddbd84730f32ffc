// Build tool: writes the program's built-in wordings as C++ from the language file it
// ships, so that the two are one text. Usage: make_wordings <nyelv.ini> <output>
// The file is ours, so anything a careful hand would not write there stops the build.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// A C++ string literal of Windows-1250 bytes: three-digit octal escapes, which no
// following character can lengthen.
std::string Literal(std::string_view bytes) {
    std::string out = "\"";
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u >= 0x7F) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\%03o", u);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + '"';
}

using TTexts = std::map<int, std::string>; // text number -> wording

// The texts of the two languages the program words itself, read as the INI layer reads
// them: blanks around names and values dropped, one pair of enclosing quotes taken off.
std::map<std::string, TTexts> ReadLanguages(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + fileName);
    std::map<std::string, TTexts> languages{{"Magyar", {}}, {"English", {}}};
    TTexts* texts = nullptr;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string where = fileName + ":" + std::to_string(number) + ": ";
        const std::string_view s = Trim(line);
        if (s.empty() || s.front() == ';') continue;
        if (s.front() == '[') {
            const auto found = languages.find(std::string(Trim(s.substr(1, s.find(']') - 1))));
            texts = found == languages.end() ? nullptr : &found->second;
            if (texts && !texts->empty()) throw std::runtime_error(where + "the section is given twice");
            continue;
        }
        if (!texts) continue;
        const std::size_t eq = s.find('=');
        const std::string_view key = Trim(s.substr(0, eq));
        if (eq == std::string_view::npos || key.size() != 5 || key.find_first_not_of("0123456789") != key.npos)
            throw std::runtime_error(where + "not a text: a key of five digits, '=' and the text");
        std::string_view value = Trim(s.substr(eq + 1));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        if (value.size() > 2047) throw std::runtime_error(where + "longer than the 2047 bytes a text may have");
        if (!texts->emplace(std::stoi(std::string(key)), value).second)
            throw std::runtime_error(where + "the text is given twice");
    }
    for (const auto& [name, read] : languages)
        if (read.empty()) throw std::runtime_error(fileName + ": no texts in [" + name + "]");
    return languages;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_wordings <nyelv.ini> <output>\n";
        return 2;
    }
    try {
        auto languages = ReadLanguages(argv[1]);
        TTexts all = languages["Magyar"];
        all.insert(languages["English"].begin(), languages["English"].end());
        std::ostringstream out;
        out << "// Made from nyelv.ini at build time by make_wordings: change the texts there.\n"
               "constexpr TShippedText ShippedTexts[] = {\n";
        for (const auto& [id, unused] : all)
            out << "    {" << id << ", " << Literal(languages["Magyar"][id]) << ", "
                << Literal(languages["English"][id]) << "},\n";
        out << "};\n";
        std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
        if (!(file << out.str()) || !file.flush()) throw std::runtime_error(std::string("cannot write ") + argv[2]);
    } catch (const std::exception& e) {
        std::cerr << "make_wordings: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
