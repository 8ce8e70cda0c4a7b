#pragma once

#include <QDate>
#include <QString>
#include <QVariantMap>

namespace bw {

// The name of a context value with the type it holds: a name misspelt in
// code does not compile, and the value is read as that type.
template <class T>
struct ContextName {
    const char *text;
    QString name() const { return QString::fromLatin1(text); }
};

// Every context value the program declares, reads or sets. Prefixes tell
// the type: pl true/false, pi a key, pn a number, pc text, pd a date, o a
// record (its field names with their values).
namespace cv {
inline constexpr ContextName<bool> plModal{"plModal"};
inline constexpr ContextName<bool> plOK{"plOK"};
inline constexpr ContextName<bool> plChangesMade{"plChangesMade"};
inline constexpr ContextName<bool> plSuppressValidationMessage{"plSuppressValidationMessage"};
inline constexpr ContextName<bool> plAddSession{"plAddSession"};
inline constexpr ContextName<bool> plAddArtist{"plAddArtist"};
inline constexpr ContextName<bool> plAddProject{"plAddProject"};
inline constexpr ContextName<bool> plNoAdd{"plNoAdd"};
inline constexpr ContextName<bool> plNoEdit{"plNoEdit"};
inline constexpr ContextName<bool> plNoClear{"plNoClear"};
inline constexpr ContextName<bool> plNoDelete{"plNoDelete"};
inline constexpr ContextName<bool> plAddressBook{"plAddressBook"};
inline constexpr ContextName<bool> plAdd{"plAdd"};
inline constexpr ContextName<bool> plEdit{"plEdit"};
inline constexpr ContextName<bool> plDelete{"plDelete"};
inline constexpr ContextName<bool> plPdf{"plPdf"};
inline constexpr ContextName<bool> plEmail{"plEmail"};
inline constexpr ContextName<bool> plRandomFileName{"plRandomFileName"};
inline constexpr ContextName<qint64> piSession{"piSession"};
inline constexpr ContextName<qint64> piArtist{"piArtist"};
inline constexpr ContextName<qint64> piProject{"piProject"};
// The invoice list opened on one client's invoices (0: all clients).
inline constexpr ContextName<qint64> piInvoiceArtist{"piInvoiceArtist"};
// The invoice list opened with its unpaid box ticked.
inline constexpr ContextName<bool> plUnpaidOnly{"plUnpaidOnly"};
inline constexpr ContextName<double> pnArtist{"pnArtist"};
inline constexpr ContextName<double> pnMenuChoice{"pnMenuChoice"};
inline constexpr ContextName<double> pnNav{"pnNav"};
inline constexpr ContextName<QString> pcReport{"pcReport"};
inline constexpr ContextName<QString> pcHeading{"pcHeading"};
inline constexpr ContextName<QString> pcForClause{"pcForClause"};
inline constexpr ContextName<QString> pcTempRun{"pcTempRun"};
inline constexpr ContextName<QString> pcSubject{"pcSubject"};
inline constexpr ContextName<QString> pcRecipients{"pcRecipients"};
inline constexpr ContextName<QString> pcAttachment{"pcAttachment"};
inline constexpr ContextName<QString> gcLastPDFPath{"gcLastPDFPath"};
inline constexpr ContextName<QDate> pdSessionDate{"pdSessionDate"};
// o: a record, field name -> value.
inline constexpr ContextName<QVariantMap> oContact{"oContact"};
} // namespace cv

} // namespace bw
