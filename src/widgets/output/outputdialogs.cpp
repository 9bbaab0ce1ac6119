// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/output/outputdialogs.h"

#include "store/configuration.h"
#include "widgets/output/printing.h"
#include "widgets/screen.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QPaintEngine>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>
#include <QTranslator>

namespace vestrolo {

namespace {

// Qt's own dialogs in Chinese while one of them is open; the rest of the
// program keeps its own texts.
class QtInChinese {
public:
    QtInChinese()
    {
        if (m_translator.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            m_installed = QCoreApplication::installTranslator(&m_translator);
    }
    ~QtInChinese()
    {
        if (m_installed)
            QCoreApplication::removeTranslator(&m_translator);
    }
    QtInChinese(const QtInChinese &) = delete;
    QtInChinese &operator=(const QtInChinese &) = delete;

private:
    QTranslator m_translator;
    bool m_installed = false;
};

// The file list's size, kind and date columns in Chinese. Qt's file model
// names a folder in words that its Chinese translation lacks and shows sizes
// and dates in the system's locale (English on most desks); a file's kind is
// that of the file type chosen below the list, the only kind the list shows.
class ChineseFileColumns : public QIdentityProxyModel {
public:
    explicit ChineseFileColumns(QFileDialog *dialog) : QIdentityProxyModel(dialog), m_dialog(dialog) {}

    QVariant data(const QModelIndex &index, int role) const override
    {
        enum { size = 1, kind = 2, modified = 3 }; // the columns of QFileSystemModel
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files || index.column() < size || index.column() > modified)
            return QIdentityProxyModel::data(index, role);
        const QLocale chinese(QLocale::Chinese, QLocale::China);
        const QModelIndex source = mapToSource(index);
        const QFileInfo info = files->fileInfo(source);
        if (index.column() == modified)
            return chinese.toString(files->lastModified(source), QLocale::ShortFormat);
        if (index.column() == size)
            return info.isDir() ? QString() : chinese.formattedDataSize(files->size(source));
        if (info.isRoot())
            return QStringLiteral("驱动器");
        if (info.isDir())
            return QStringLiteral("文件夹");
        const QString filter = m_dialog->selectedNameFilter();
        return filter.left(filter.indexOf(QStringLiteral(" (")));
    }

private:
    QFileDialog *m_dialog;
};

// While one of these dialogs is open, and a moment after, the screens count
// the focus coming back to them as coming from a box of their own, as after
// a message box: a screen that refreshes when the user comes to it from
// another window does not refresh for a dialog it opened itself.
class OwnModal {
public:
    explicit OwnModal(QWidget *dialog)
    {
        dialog->setProperty(Screen::kMessageBoxProperty, true);
        qApp->setProperty(Screen::kMessageBoxProperty, true);
    }
    ~OwnModal()
    {
        QTimer::singleShot(300, qApp, [] { qApp->setProperty(Screen::kMessageBoxProperty, false); });
    }
    OwnModal(const OwnModal &) = delete;
    OwnModal &operator=(const OwnModal &) = delete;
};

// The paper of a document that may go on a receipt printer, chosen in the
// preview's tool bar.
void offerPaper(QPrintPreviewDialog &dialog, Printable &printable)
{
    auto *bar = dialog.findChild<QToolBar *>();
    auto *view = dialog.findChild<QPrintPreviewWidget *>();
    if (!bar || !view)
        return;
    auto *paper = new QComboBox;
    paper->setObjectName(QStringLiteral("paper"));
    paper->addItems({QStringLiteral("A4"), QStringLiteral("80毫米小票")});
    paper->setCurrentIndex(printable.paper() == Paper::Receipt80 ? 1 : 0);
    bar->addSeparator();
    bar->addWidget(new QLabel(QStringLiteral(" 纸张：")));
    bar->addWidget(paper);
    QObject::connect(paper, &QComboBox::activated, view, [paper, view, &printable] {
        const Paper chosen = paper->currentIndex() == 1 ? Paper::Receipt80 : Paper::A4;
        printable.setPaper(chosen);
        Printing::setBillPaper(chosen);
        view->updatePreview();
    });
}

class QtDialogs : public OutputBackend {
public:
    QString saveFileName(QWidget *parent, const QString &title, const QString &proposed, const QStringList &filters,
                         QString *chosenFilter) override
    {
        QtInChinese chinese;
        QFileDialog dialog(parent, title);
        dialog.setObjectName(QStringLiteral("saveFile"));
        dialog.setProxyModel(new ChineseFileColumns(&dialog));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilters(filters);
        dialog.setDirectory(QFileInfo(proposed).absolutePath());
        dialog.selectFile(QFileInfo(proposed).fileName());
        const OwnModal own(&dialog);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        if (chosenFilter)
            *chosenFilter = dialog.selectedNameFilter();
        return dialog.selectedFiles().constFirst();
    }

    bool choosePrinter(QWidget *parent, QPrinter &printer, const QString &title) override
    {
        QtInChinese chinese;
        QPrintDialog dialog(&printer, parent);
        dialog.setObjectName(QStringLiteral("printDialog"));
        dialog.setWindowTitle(title);
        const OwnModal own(&dialog);
        return dialog.exec() == QDialog::Accepted;
    }

    void preview(QWidget *parent, QPrinter &printer, Printable &printable) override
    {
        QtInChinese chinese;
        QPrintPreviewDialog dialog(&printer, parent);
        dialog.setObjectName(QStringLiteral("preview"));
        dialog.setWindowTitle(QStringLiteral("打印预览 - ") + printable.title());
        if (printable.offersReceipt())
            offerPaper(dialog, printable);
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&dialog, &printable](QPrinter *p) {
            // The preview draws into a recording of its pages; printing from
            // the preview draws on the printer itself.
            const bool previewing = p->paintEngine() && p->paintEngine()->type() == QPaintEngine::Picture;
            Printing::paintOn(&dialog, printable, *p, previewing);
        });
        dialog.resize(900, 700);
        const OwnModal own(&dialog);
        dialog.exec();
    }
};

std::unique_ptr<OutputBackend> &installed()
{
    static std::unique_ptr<OutputBackend> backend;
    return backend;
}

} // namespace

namespace OutputDialogs {

namespace {
QString &settingsFile()
{
    static QString file;
    return file;
}
} // namespace

std::unique_ptr<QSettings> settings()
{
    const QString file = settingsFile().isEmpty() ? Configuration::path() : settingsFile();
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

void setSettingsFile(const QString &path) { settingsFile() = path; }

OutputBackend &backend()
{
    std::unique_ptr<OutputBackend> &backend = installed();
    if (!backend)
        backend = std::make_unique<QtDialogs>();
    return *backend;
}

void setBackend(std::unique_ptr<OutputBackend> backend) { installed() = std::move(backend); }

QString folder()
{
    const QString remembered = settings()->value(QStringLiteral("output/folder")).toString();
    if (!remembered.isEmpty() && QDir(remembered).exists())
        return remembered;
    // The documents folder is named even where it was never made; a dialog
    // set to a folder that does not exist opens in the working folder.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
}

void rememberFolder(const QString &savedFile)
{
    settings()->setValue(QStringLiteral("output/folder"), QFileInfo(savedFile).absolutePath());
}

QString safeFileName(const QString &name)
{
    static const QRegularExpression refused(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    QString safe = name;
    safe.replace(refused, QStringLiteral("_"));
    safe = safe.trimmed();
    return safe.isEmpty() ? QStringLiteral("Vestrolo") : safe;
}

} // namespace OutputDialogs

} // namespace vestrolo
