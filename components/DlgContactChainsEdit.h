// "Редактировать контакты": new names for a range of contacts, made of a text part and a running
// number, one name per contact of the range.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace Ui {
class DlgContactChainsEdit;
}

class DlgContactChainsEdit : public QDialog {
    Q_OBJECT

public:
    // The range of contacts first to last (1-based); a last before first is read as first alone.
    DlgContactChainsEdit(std::uint32_t first, std::uint32_t last, QWidget* parent = nullptr);
    ~DlgContactChainsEdit() override;

    // One name per contact of the range, in order, once "ОК" accepted them; empty otherwise.
    const QStringList& outcome() const { return listNameContacts; }

public slots:
    void funcSetTextInNumPartLeft();

private slots:
    void on_pushButton_Ok_clicked();
    void on_pushButton_Cancel_clicked();

private:
    // The range's last contact less its first.
    std::uint32_t deltaRange = 0;
    QStringList listNameContacts;
    QString MsgWarningNoString;
    Ui::DlgContactChainsEdit* ui;
};

// The names of delta + 1 contacts: the text part followed, when numbered, by a running number from
// the first number typed; nothing when numbered and that is no number.
std::optional<QStringList> RangeContactNames(const QString& textPart, bool numbered, const QString& firstNumber,
                                             std::uint32_t delta);
