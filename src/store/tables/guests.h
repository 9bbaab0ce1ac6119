// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/sql/schema.h"

#include <QString>
#include <QStringList>

namespace vestrolo {

namespace Tables {
inline const QString guests = QStringLiteral("vestrolo_guests");
inline const QString companions = QStringLiteral("vestrolo_companions");
} // namespace Tables

// `vestrolo_guests` — The guest register (客史档案): one row a guest, keyed by
// the kind and number of the paper the guest is registered by, holding what
// the police's register asks for, how to reach the guest, and the 黑名单 mark.
namespace Guests {

inline const QString &table = Tables::guests;

inline const QString idKind = QStringLiteral("证件名称");
inline const QString idNumber = QStringLiteral("证件号码");
inline const QString name = QStringLiteral("姓名");
inline const QString sex = QStringLiteral("性别");
inline const QString ethnicity = QStringLiteral("民族");
inline const QString birthDate = QStringLiteral("出生日期");
inline const QString address = QStringLiteral("住址");
inline const QString nationality = QStringLiteral("国籍");
inline const QString visaKind = QStringLiteral("签证种类");
inline const QString visaValidUntil = QStringLiteral("签证有效期");
inline const QString phone = QStringLiteral("联系电话");
inline const QString employer = QStringLiteral("工作单位");
inline const QString remarks = QStringLiteral("备注");
inline const QString blacklisted = QStringLiteral("黑名单");
inline const QString blacklistReason = QStringLiteral("黑名单原因");
// The day the guest was last registered or changed: what the retention of
// the register counts from.
inline const QString lastSeen = QStringLiteral("最近日期");

} // namespace Guests

// `vestrolo_companions` — Further guests of a stay (同住人), each with the
// register's own fields, kept by the stay's voucher.
namespace Companions {

inline const QString &table = Tables::companions;

inline const QString voucher = QStringLiteral("凭证号码");
inline const QString name = QStringLiteral("姓名");
inline const QString sex = QStringLiteral("性别");
inline const QString ethnicity = QStringLiteral("民族");
inline const QString birthDate = QStringLiteral("出生日期");
inline const QString idKind = QStringLiteral("证件名称");
inline const QString idNumber = QStringLiteral("证件号码");
inline const QString address = QStringLiteral("住址");
inline const QString nationality = QStringLiteral("国籍");
inline const QString visaKind = QStringLiteral("签证种类");
inline const QString visaValidUntil = QStringLiteral("签证有效期");

} // namespace Companions

// The papers the register admits: the check-in's five, then those of guests
// from Hong Kong, Macao, Taiwan and abroad.
inline QStringList registerIdKinds()
{
    return {QStringLiteral("身份证"),
            QStringLiteral("军人证"),
            QStringLiteral("警官证"),
            QStringLiteral("工作证"),
            QStringLiteral("学生证"),
            QStringLiteral("护照"),
            QStringLiteral("港澳通行证"),
            QStringLiteral("台湾居民来往大陆通行证"),
            QStringLiteral("港澳居民居住证"),
            QStringLiteral("外国人永久居留身份证")};
}

} // namespace vestrolo
