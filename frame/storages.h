// Document storages: named lists of strings kept in a host document. A null document stands for
// the active one.
#pragma once

#include <qxapi/qxapi.h>

#include <QString>
#include <QVector>

#include <string>
#include <vector>

std::vector<QString> GetStoragesData(qxapi::IQuorixDocument3DPtr doc, std::wstring nameStorage);
QVector<QString> GetStoragesData(qxapi::IQuorixDocumentPtr doc, std::wstring nameStorage);

void SaveStoragesData(qxapi::IQuorixDocument3DPtr doc, std::wstring nameStorage, std::vector<QString> vecData);
void SaveStoragesData(qxapi::IQuorixDocument3DPtr doc, std::wstring nameStorage, QVector<QString> vecData);
// Removes every storage of that name from the document; true when there was one.
bool RemoveStoragesData(qxapi::IQuorixDocument3DPtr doc, std::wstring nameStorage);
