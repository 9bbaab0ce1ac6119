// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <memory>

class QProgressDialog;
class QWidget;

namespace vestrolo {

// A progress bar with "取消" for long work (an export or a print of many
// rows): shown only from kShownFrom rows on; smaller work just runs.
// Object name `progress`.
class Progress {
public:
    static constexpr qint64 kShownFrom = 10000;

    Progress(QWidget *parent, const QString &label, qint64 rows);
    ~Progress();
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;

    // Shows how far the work is (0 to total) and lets the user press
    // "取消"; false once the user has cancelled.
    bool advance(qint64 done, qint64 total);
    bool isShown() const { return m_dialog != nullptr; }

private:
    std::unique_ptr<QProgressDialog> m_dialog;
};

} // namespace vestrolo
