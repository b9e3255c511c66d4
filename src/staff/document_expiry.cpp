/*
 * Finds which of an educator's three dated documents fall within the warning window or are already
 * past, and shows them as one message box per document or as a school-wide alert list.
 * expiringDocuments makes the per-row decision; the other two build on it, the school list after a
 * SQL filter that drops rows with no date near enough. A stored day in the settings limits the
 * automatic list to once a day.
 */
#include "document_expiry.h"

#include "base/prompter.h"
#include "base/settings.h"
#include "base/texts.h"
#include "calendar/solar_date.h"
#include "data/database.h"
#include "data/tables.h"

#include <algorithm>

namespace staff {

QVector<ExpiringDocument> expiringDocuments(const EducatorRow &row, int today, int window)
{
    QVector<ExpiringDocument> out;
    // An impossible today yields no warnings at all, since no day counts can be taken from it.
    if (!SolarDate::IsDay(today))
        return out;
    const std::pair<Document, int> documents[] = {{Document::Insurance, row.InsuranceDate},
                                                  {Document::Inspection, row.InspectionDate},
                                                  {Document::EducatorCard, row.EndEduCardDate}};
    for (const auto &[kind, date] : documents) {
        if (!SolarDate::IsDay(date))
            continue;
        // DaysBetween always gets the earlier date first and the sign is added here: a date 14
        // days ahead gives 14, one 3 days past gives -3.
        const int left = date >= today ? SolarDate::DaysBetween(today, date) : -SolarDate::DaysBetween(date, today);
        // Every past date passes, as a negative count is always at most the window.
        if (left <= window)
            out.append({kind, date, left});
    }
    return out;
}

QString documentWarning(Document kind)
{
    switch (kind) {
    case Document::Insurance:
        return QStringLiteral("بیمه نامه مربی با مشخصات زیر در حال ابطال است:");
    case Document::Inspection:
        return QStringLiteral("معاینه فنی مربی با مشخصات زیر در حال ابطال است:");
    case Document::EducatorCard:
        return QStringLiteral("کارت مربیگری، این مربی در حال ابطال است:");
    }
    return {};
}

QString documentWarningTitle()
{
    return QStringLiteral("ابطال مدرک مربی");
}

void warnExpiringDocuments(Prompter &prompter, const EducatorRow &row, int today, int window)
{
    for (const ExpiringDocument &doc : expiringDocuments(row, today, window)) {
        // One box per document; each repeats the title, the document's line and "ID - Name
        // Family".
        prompter.showText(documentWarningTitle() + QLatin1Char('\n') + documentWarning(doc.kind) + QLatin1Char('\n')
                              + QString::number(row.ID) + QStringLiteral(" - ") + row.Name + QLatin1Char(' ')
                              + row.Family,
                          texts::TitleAlert, Icon::Exclamation);
    }
}

bool expiringDocumentsOfSchool(Database &db, int today, QVector<DocumentAlert> *out, int window)
{
    out->clear();
    // Only rows with some date inside the reach of the window are read: a date is at most the
    // window's days ahead, so its yyyymmdd value is below today's value of a year later.
    const int reach = SolarDate::AddDays(today, window);
    CEducatorsSet set(db);
    set.SetFilter(QStringLiteral("Active <> 0 AND ((InsuranceDate > 0 AND InsuranceDate <= ?) OR "
                                 "(InspectionDate > 0 AND InspectionDate <= ?) OR (EndEduCardDate > 0 AND EndEduCardDate <= ?))"),
                  {reach, reach, reach});
    set.m_strSort = QStringLiteral("ID");
    if (!set.Open())
        return false;
    // One educator can add up to three alerts, in insurance, inspection, card order.
    for (const EducatorRow &row : set.Rows())
        for (const ExpiringDocument &doc : expiringDocuments(row, today, window))
            out->append({row.ID, (row.Name + QLatin1Char(' ') + row.Family).trimmed(), doc});
    // The stable sort keeps the ID order and each educator's document order among alerts that
    // share a date.
    std::stable_sort(out->begin(), out->end(), [](const DocumentAlert &a, const DocumentAlert &b) {
        return a.document.date < b.document.date;
    });
    return true;
}

QString documentName(Document kind)
{
    switch (kind) {
    case Document::Insurance:
        return QStringLiteral("بیمه نامه");
    case Document::Inspection:
        return QStringLiteral("معاینه فنی");
    case Document::EducatorCard:
        break;
    }
    // The card's name is also what a kind outside the enum gets.
    return QStringLiteral("کارت مربیگری");
}

bool documentAlertsDueToday(int today)
{
    // Any stored value other than today, such as an earlier day, counts as due.
    return settings::number(QStringLiteral("DocAlertsSeenDate")) != today;
}

bool setDocumentAlertsSeen(int today)
{
    return settings::setNumber(QStringLiteral("DocAlertsSeenDate"), today);
}

} // namespace staff
