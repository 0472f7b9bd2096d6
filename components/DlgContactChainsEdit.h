// "Редактировать контакты": new names for a range of contacts, made of a text part and a running
// number, one name per contact of the range.
#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace Ui {
class DlgContactChainsEdit;
}

class DlgContactChainsEdit : public QDialog {
    Q_OBJECT

public:
    explicit DlgContactChainsEdit(QWidget* parent = nullptr);
    ~DlgContactChainsEdit() override;

    // The range: first and last contact number (1-based, first <= last).
    void funcInitUI(QList<std::uint32_t> range);

    QList<std::uint32_t> NumContacts{0, 0};
    std::uint32_t deltaRange = 0;
    QStringList listNameContacts;
    QString MsgWarningNoString;
    Ui::DlgContactChainsEdit* ui;

public slots:
    void funcSetTextInNumPartLeft();

private slots:
    void on_pushButton_Ok_clicked();
    void on_pushButton_Cancel_clicked();
};
