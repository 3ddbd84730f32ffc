#include "plain_cell.hpp"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QRawFont>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <cmath>

namespace {

// Whether the font itself has every character: one drawn from a fallback font may make
// Qt's line taller than the font's own.
bool FontHasAll(const QFont& font, const QString& text) {
    const QRawFont own = QRawFont::fromFont(font); // the first of the font's engines, not its fallbacks
    for (QChar c : text)
        if (!own.supportsCharacter(c)) return false;
    return true;
}

} // namespace

bool PaintPlainCell(QPainter* painter, const QStyleOptionViewItem& option, const QString& text) {
    if (option.state & (QStyle::State_HasFocus | QStyle::State_Editing) ||
        option.features & QStyleOptionViewItem::WrapText)
        return false;
    // The colour group and roles of QCommonStyle's item painting.
    QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(option.state & QStyle::State_Active)) group = QPalette::Inactive;
    const bool selected = option.state & QStyle::State_Selected;
    const QBrush& highlight = option.palette.brush(group, QPalette::Highlight);
    if (selected && !highlight.isOpaque()) return false; // the standard painting lays it on twice
    if (!FontHasAll(option.font, text)) return false;

    if (selected) painter->fillRect(option.rect, highlight);
    if (text.isEmpty()) return true;
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    // One line, centred in the cell by its whole pixels as QStyle::alignedRect does.
    const QFontMetricsF metrics(option.font);
    const int lineHeight = int(std::ceil(metrics.ascent() + metrics.descent()));
    const int top = option.rect.top() + (option.rect.height() - lineHeight) / 2;
    painter->save();
    painter->setClipRect(option.rect);
    painter->setFont(option.font);
    painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(QPointF(option.rect.left() + margin, top + metrics.ascent()), text);
    painter->restore();
    return true;
}
