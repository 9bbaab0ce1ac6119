#include "widgets/progress.h"

#include <QApplication>
#include <QProgressDialog>

namespace vestrolo {

Progress::Progress(QWidget *parent, const QString &label, qint64 rows)
{
    if (rows < kShownFrom)
        return;
    m_dialog = std::make_unique<QProgressDialog>(label, QStringLiteral("取消"), 0, 1000, parent);
    m_dialog->setObjectName(QStringLiteral("progress"));
    m_dialog->setWindowTitle(QStringLiteral("Vestrolo"));
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(0);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
    m_dialog->show();
    QApplication::processEvents();
}

Progress::~Progress() = default;

bool Progress::advance(qint64 done, qint64 total)
{
    if (!m_dialog)
        return true;
    if (total > 0)
        m_dialog->setValue(int(std::min<qint64>(1000, done * 1000 / total)));
    QApplication::processEvents();
    return !m_dialog->wasCanceled();
}

} // namespace vestrolo
