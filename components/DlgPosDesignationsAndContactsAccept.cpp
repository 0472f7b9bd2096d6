// Interim: OK, Cancel and "Обновить" need the marking of blocks; until it lands they only close.
#include "components/DlgPosDesignationsAndContacts.h"

#include "frame/Vivev.h"

void DlgPosDesignationsAndContacts::redesignateEntry(std::size_t, const QString&) {}

void DlgPosDesignationsAndContacts::on_pushButton_Ok_clicked()
{
    accept();
    ModelessDialogClosed(windowTitle());
}

void DlgPosDesignationsAndContacts::on_pushButton_Cancel_clicked()
{
    reject();
    ModelessDialogClosed(windowTitle());
}

void DlgPosDesignationsAndContacts::on_action_UpdateContentBlock_triggered() {}
