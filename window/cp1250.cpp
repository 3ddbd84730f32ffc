#include "cp1250.hpp"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>
#include <stdexcept>

namespace {

constexpr const char* CodePage = "windows-1250";
constexpr char IcuSubstitute = '\x1A';

template <class Converter> Converter MakeConverter() {
    Converter converter(CodePage);
    if (!converter.isValid()) throw std::runtime_error("No windows-1250 text converter in this Qt build");
    return converter;
}

} // namespace

QString FromAnsi(const std::string& bytes) {
    // Opening the converter costs more than decoding a lesson name; a refresh decodes
    // some sixty texts. A single-byte code page leaves no state between calls.
    static thread_local QStringDecoder decoder = MakeConverter<QStringDecoder>();
    decoder.resetState();
    return decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

std::string ToAnsi(const QString& text) {
    auto encoder = MakeConverter<QStringEncoder>();
    std::string bytes;
    // One code point at a time, so that an unmappable one (which the converter turns
    // into SUB) becomes exactly one "?" while a real SUB character survives.
    for (const uint unit : text.toUcs4()) {
        const char32_t codePoint = unit;
        const QByteArray one = encoder.encode(QString::fromUcs4(&codePoint, 1));
        const bool mapped = !encoder.hasError() && one.size() == 1 &&
                            (one[0] != IcuSubstitute || codePoint == U'\x1A');
        bytes += mapped ? one[0] : '?';
        if (!mapped) encoder = MakeConverter<QStringEncoder>(); // its error flag stays set
    }
    return bytes;
}
