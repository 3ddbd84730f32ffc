#include "cp1250.hpp"

#include "safe_file.hpp"

#include <QList>
#include <algorithm>
#include <array>
#include <utility>

namespace {

// Windows-1250's upper half, bytes 0x80..0xFF; the lower half is ASCII. The five
// bytes the code page leaves undefined (0x81, 0x83, 0x88, 0x90, 0x98) stand for the C1
// control characters of the same number, as Windows decodes them, so every byte
// survives the way there and back.
constexpr char16_t UpperHalf[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179, // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, // 0x98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, // 0xA0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, // 0xA8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, // 0xB0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, // 0xB8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, // 0xC0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, // 0xC8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, // 0xD0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, // 0xD8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, // 0xE0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, // 0xE8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, // 0xF0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9, // 0xF8
};

// The upper half turned round: (character, byte) sorted by character.
constexpr auto Encoding = [] {
    std::array<std::pair<char16_t, unsigned char>, 128> pairs{};
    for (int i = 0; i < 128; ++i) pairs[i] = {UpperHalf[i], static_cast<unsigned char>(0x80 + i)};
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}();

// What Hungarians type for \u0151 and \u0171 where a keyboard or a font has only Latin-1:
// \u00F5 and \u00FB (and capitals). Windows-1250 has the right letters at those very bytes.
constexpr char32_t LookAlikes[] = {0x00D5, 0x00DB, 0x00F5, 0x00FB};

char Encode(char32_t codePoint) {
    if (codePoint < 0x80) return static_cast<char>(codePoint);
    const auto found = std::lower_bound(Encoding.begin(), Encoding.end(), codePoint,
                                        [](const auto& pair, char32_t c) { return pair.first < c; });
    if (found != Encoding.end() && found->first == codePoint) return static_cast<char>(found->second);
    return std::find(std::begin(LookAlikes), std::end(LookAlikes), codePoint) != std::end(LookAlikes)
               ? static_cast<char>(codePoint)
               : '?';
}

} // namespace

QString FromAnsi(const std::string& bytes) {
    QString text(qsizetype(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        *out++ = QChar(value < 0x80 ? char16_t(value) : UpperHalf[value - 0x80]);
    }
    return text;
}

std::string ToAnsi(const QString& text) {
    std::string bytes;
    bytes.reserve(size_t(text.size()));
    // By code point, so that a character beyond the basic plane (two UTF-16 units)
    // becomes a single "?"; a lone surrogate comes as U+FFFD, also "?".
    for (const uint codePoint : text.toUcs4()) bytes += Encode(codePoint);
    return bytes;
}

bool LosesCharacters(const QString& text) {
    for (const uint codePoint : text.toUcs4())
        if (codePoint != '?' && Encode(codePoint) == '?') return true;
    return false;
}

QString Text(TText id) { return FromAnsi(LangText(id)); }

QString TextOrBuiltIn(TText id) {
    try {
        return Text(id);
    } catch (const std::exception&) {
        return FromAnsi(BuiltInText(id));
    }
}

// UTF-8 keeps "%1" as it is and never makes a '%' of any other character.
QString FillIn(const QString& text, const QStringList& args) {
    std::vector<std::string> utf8;
    for (const QString& arg : args) utf8.push_back(arg.toStdString());
    return QString::fromStdString(FillIn(text.toStdString(), utf8));
}

std::pair<TText, std::vector<std::string>> TextOfError(const std::exception& error) {
    if (const auto* file = dynamic_cast<const EFileError*>(&error)) {
        // what() is "<the system's text>: <path>".
        const std::string what = file->what();
        return {TText::FileError, {what.substr(std::min(what.size(), file->SystemText.size() + 2)), file->SystemText}};
    }
    if (const auto* worded = dynamic_cast<const EWordedError*>(&error)) return {worded->Text, worded->Args};
    return {};
}

QString WordedText(TText text, const std::vector<std::string>& args) {
    // File paths and the system's texts are in the system's own encoding.
    QStringList told;
    for (const std::string& arg : args) told << QString::fromLocal8Bit(arg);
    return FillIn(TextOrBuiltIn(text), told);
}

QString ErrorText(const std::exception& error) {
    const auto [text, args] = TextOfError(error);
    return text == TText{} ? QString::fromLocal8Bit(error.what()) : WordedText(text, args);
}
