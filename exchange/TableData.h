#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QAbstractItemModel;

// A list as the spreadsheet formats take it: a title, the column headers and the rows, each
// value keeping its type (a QDate is a date, a number a number, everything else text).
struct TableData
{
    QString title;
    QStringList headers;
    QList<QVariantList> rows;
};

// The rows and columns a model shows, with their headers; each value as the model keeps it
// (Qt::EditRole), else as it shows it. columns chooses and orders the columns (all when empty).
TableData TableFromModel(const QAbstractItemModel &model, const QString &title, const QList<int> &columns = {});

// A spreadsheet that opens a Polish Excel or LibreOffice by a double click: UTF-8 with a
// byte-order mark, semicolons between the fields, every field quoted as RFC 4180 says, CR LF
// between the rows; dates as dd.mm.yyyy and decimal numbers with a comma, as Polish settings
// read them. Written whole or not at all; throws ExchangeError.
QByteArray CsvText(const TableData &table);
void WriteCsvFile(const TableData &table, const QString &path);

// An OpenDocument spreadsheet (.ods) with column types: dates as dates, numbers as numbers.
// Written whole or not at all; throws ExchangeError.
void WriteOdsFile(const TableData &table, const QString &path);
