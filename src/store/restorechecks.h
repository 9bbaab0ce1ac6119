#pragma once

#include "store/schema.h"

#include <QString>
#include <functional>

namespace vestrolo {

class Store;

// What a restore checks in the rows it has staged before it replaces
// anything: every value against its column (its kind, its width, a real
// date, a real amount in range, a value of the column's value set), and the
// rules the screens rely on (unique voucher numbers of stays and check-outs
// in their form, unique numbered keys and room numbers, one system
// administrator). A backup's checksum tells a changed file only where the
// change was not recomputed; these checks hold whoever made the file.
// Each check is one statement over a staged table.
namespace RestoreChecks {

// The first violation found, in Chinese ("备份中表 tabkflx 第 3 行的 价格 不是金额：'abc'。"),
// or an empty text when the staged rows are fit to be restored. `staged`
// names the staged table of a table, as SQL.
QString firstViolation(Store &store, const std::function<QString(const TableDef &)> &staged);

} // namespace RestoreChecks

} // namespace vestrolo
