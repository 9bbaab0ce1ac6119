// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace vestrolo {

// The help browser's table of contents and the text of every topic, built
// into the application.
namespace HelpTopics {

struct Group {
    QString caption;
    int picture;        // 1 to 8, in the order of the main menu's pads
    QStringList topics; // empty: the group is itself a topic
};

// The picture of every topic node.
constexpr int kTopicPicture = 9;

// The eight groups in the order of the main menu's pads, each with its
// topics in the order of its pad.
const std::vector<Group> &groups();

// The text of the topic with exactly that caption: numbered lines separated
// by "\r\n", some ending with notes under a line "注：". Empty when no topic
// has that caption.
QString text(const QString &caption);

// Every topic caption that has a text.
QStringList captions();

} // namespace HelpTopics

} // namespace vestrolo
