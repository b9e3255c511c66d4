#pragma once
// The save dialog of the export commands, answered by a test: each proposal is recorded and the
// file chosen is the proposed name in a folder of the test (or the answer set). Nothing is opened.
#include "reports/ui/grid_export.h"
#include "reports/ui/report_viewer.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

class ExportPlatform : public reports::ViewerPlatform
{
public:
    explicit ExportPlatform(QString folder) : m_folder(std::move(folder)), m_override(*this) {}

    QStringList proposed;   // the names the dialog was opened with
    QStringList filters;    // and its file types
    QStringList opened;     // files handed to the system's program
    QString answer;         // when set, the file chosen; "-" cancels
    QString lastChosen;

    QString saveFileName(QWidget *, const QString &name, const QString &filter, const QString &) override
    {
        proposed << name;
        filters << filter;
        if (answer == QLatin1String("-"))
            return QString();
        lastChosen = answer.isEmpty() ? QDir(m_folder).filePath(QFileInfo(name).fileName()) : answer;
        return lastChosen;
    }
    bool openDocument(const QString &path) override
    {
        opened << path;
        return true;
    }

private:
    QString m_folder;
    reports::ExportPlatformOverride m_override;
};
