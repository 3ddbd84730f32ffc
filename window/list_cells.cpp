/*
 * Gives list cells their editors and decides where Tab goes from one. The view creates an editor
 * through a delegate, has it filled from the cell's text, and on commitData has the text written
 * back to the model. The key filter in the base class relies on this: it commits first and closes
 * the editor after, whichever way the key leads.
 */
#include "list_cells.hpp"

#include "cp1250.hpp"
#include "date_field.hpp"
#include "qt_date.hpp"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <algorithm>

bool TCellDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && key->modifiers().testFlag(Qt::ControlModifier)) {
            emit commitData(editor);
            // Shift+Tab can arrive as Backtab or as Tab with Shift; both go back.
            emit closeEditor(editor, key->key() == Qt::Key_Backtab || key->modifiers().testFlag(Qt::ShiftModifier)
                                         ? EditPreviousItem
                                         : EditNextItem);
            return true;
        }
        if (tab && !(key->modifiers() & (Qt::AltModifier | Qt::MetaModifier))) {
            // The editor's parent is the view's viewport, whose parent is the list. Looked up
            // before closing, while the editor is still in place.
            QWidget* list = editor->parentWidget() ? editor->parentWidget()->parentWidget() : nullptr;
            emit commitData(editor);
            emit closeEditor(editor, NoHint);
            if (list) {
                QKeyEvent again(QEvent::KeyPress, key->key(), key->modifiers());
                QCoreApplication::sendEvent(list, &again);
            }
            // Handled here, or the base class would take Tab as a move to the next cell.
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

TDateDelegate::TDateDelegate(const TDate& today, QObject* parent) : TCellDelegate(parent), Today(ToQDate(today)) {}

QWidget* TDateDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const {
    return new TDateField(Today, parent);
}

void TDateDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    static_cast<TDateField*>(editor)->setText(index.data().toString());
}

void TDateDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    auto* field = static_cast<TDateField*>(editor);
    const QDate date = field->date();
    // A valid date is stored in one form however it was typed.
    model->setData(index, date.isValid() ? FromAnsi(FormatIsoDate(FromQDate(date))) : field->text().trimmed());
}

TChoiceDelegate::TChoiceDelegate(QStringList choices, QObject* parent)
    : TCellDelegate(parent), Choices(std::move(choices)) {}

QWidget* TChoiceDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const {
    auto* box = new QComboBox(parent);
    box->addItems(Choices);
    return box;
}

void TChoiceDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* box = static_cast<QComboBox*>(editor);
    // indexOf gives -1 for a text not among the choices; the first choice is then shown, and
    // committing writes it.
    box->setCurrentIndex(static_cast<int>(std::max<qsizetype>(0, Choices.indexOf(index.data().toString()))));
}

void TChoiceDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    model->setData(index, static_cast<QComboBox*>(editor)->currentText());
}
