// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMainWindow>

class QMdiArea;

namespace vestrolo {

// The main window "Vestrolo": its menu bar holds the main menu, its client
// area the background window `ncover` (the area in which the screens inside
// the main window open). Closing it is a request to quit.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow();
    QMdiArea *ncover() const { return m_ncover; }
    // The shutdown handler has run: the window closes like any other now.
    void allowClosing() { m_closingAllowed = true; }

signals:
    void quitRequested();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QMdiArea *m_ncover;
    bool m_closingAllowed = false;
};

} // namespace vestrolo
