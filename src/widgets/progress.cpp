// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/progress.h"

#include "widgets/screen.h"

#include <QApplication>
#include <QProgressDialog>
#include <QTimer>

namespace vestrolo {

// Shows a cancellable dialog over work that runs in the event loop's own thread, and does nothing
// below the row threshold. The work calls advance() between its steps; that call also lets the
// dialog paint and take the press on its button.
Progress::Progress(QWidget *parent, const QString &label, qint64 rows)
{
    if (rows < kShownFrom)
        return;
    m_dialog = std::make_unique<QProgressDialog>(label, QStringLiteral("取消"), 0, 1000, parent);
    m_dialog->setObjectName(QStringLiteral("progress"));
    // Coming back from it is no change of window for the screen behind.
    m_dialog->setProperty(Screen::kMessageBoxProperty, true);
    qApp->setProperty(Screen::kMessageBoxProperty, true);
    m_dialog->setWindowTitle(QStringLiteral("Vestrolo"));
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(0);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
    m_dialog->show();
    QApplication::processEvents();
}

Progress::~Progress()
{
    // The application's flag outlasts the dialog by 300 ms, so the return to the window behind
    // still falls under it.
    if (m_dialog)
        QTimer::singleShot(300, qApp, [] { qApp->setProperty(Screen::kMessageBoxProperty, false); });
}

bool Progress::advance(qint64 done, qint64 total)
{
    if (!m_dialog)
        return true;
    // The share is in thousandths, which keeps large row counts within an int: 2500 of 10000 gives
    // 250.
    if (total > 0)
        m_dialog->setValue(int(std::min<qint64>(1000, done * 1000 / total)));
    QApplication::processEvents();
    return !m_dialog->wasCanceled();
}

} // namespace vestrolo
