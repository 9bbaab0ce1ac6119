// SPDX-FileCopyrightText: 2026-2027 Vestrolo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/sql/schema.h"

#include <vector>

namespace vestrolo::SchemaBuild {

// The pieces the layout is written with.
inline ColumnDef text(const QString &name, int width) { return {name, ColumnType::Text, width}; }
inline ColumnDef col(const QString &name, ColumnType type) { return {name, type, type == ColumnType::Clock ? 8 : 0}; }
// An index is named after its first column here, and after its table too
// once the table is built.
inline IndexDef tag(const QString &column) { return {column, {column}}; }
inline IndexDef index(const QStringList &columns) { return {columns.first(), columns}; }

// The program's own tables, after the house's (owntables.cpp).
void appendOwnTables(std::vector<TableDef> &tables);

} // namespace vestrolo::SchemaBuild
