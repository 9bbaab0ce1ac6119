#include "store/sql/schema.h"

#include "store/sql/dialect.h"
#include "store/sql/storeerror.h"

namespace vestrolo {

namespace {

using T = ColumnType;

ColumnDef text(const char16_t *name, int width) { return {QString::fromUtf16(name), T::Text, width}; }
ColumnDef col(const char16_t *name, ColumnType type)
{
    return {QString::fromUtf16(name), type, type == T::Clock ? 8 : 0};
}
IndexDef tag(const char16_t *column)
{
    return {QString::fromUtf16(column), {QString::fromUtf16(column)}};
}
IndexDef index(const char16_t *name, std::initializer_list<const char16_t *> columns)
{
    IndexDef def{QString::fromUtf16(name), {}};
    for (const char16_t *c : columns)
        def.columns << QString::fromUtf16(c);
    return def;
}

std::vector<TableDef> buildTables()
{
    std::vector<TableDef> t;
    t.push_back({Tables::purview,
                 {text(u"操作员编号", 10), text(u"操作员姓名", 20), text(u"密码", 128), text(u"权限级别", 1),
                  col(u"前台管理", T::Logical), col(u"客房管理", T::Logical), col(u"查询统计", T::Logical),
                  col(u"挂帐管理", T::Logical), col(u"基础信息设置", T::Logical), col(u"系统初始化", T::Logical),
                  col(u"系统维护", T::Logical)},
                 {tag(u"操作员编号"), tag(u"操作员姓名")},
                 {}});
    t.push_back({Tables::employees,
                 {text(u"员工编号", 10), text(u"员工姓名", 20), text(u"员工性别", 4), text(u"员工类别", 20),
                  text(u"职务", 20), col(u"聘用日期", T::Date), col(u"薪金", T::Amount), col(u"备注", T::LongText)},
                 {tag(u"员工编号")},
                 {}});
    t.push_back({Tables::roomTypes,
                 {text(u"类型编号", 10), text(u"客房类型", 20), col(u"价格", T::Amount), text(u"备注", 50)},
                 {tag(u"类型编号")},
                 {index(u"tabkflx_客房类型", {u"客房类型", u"类型编号"})}});
    t.push_back({Tables::rooms,
                 {text(u"房间号", 10), text(u"房间类型", 20), col(u"价格", T::Amount), text(u"房态", 4),
                  col(u"配置", T::LongText), text(u"使用设置", 40), col(u"营业时间", T::DateTime), text(u"备注", 50)},
                 {tag(u"房间号")},
                 {index(u"tabkfinfo_房态", {u"房态", u"房间号"}), index(u"tabkfinfo_房间类型", {u"房间类型"})}});
    t.push_back({Tables::creditUnits,
                 {text(u"单位编号", 10), text(u"单位全称", 50), text(u"简称", 20), text(u"地址", 60),
                  text(u"邮政编码", 10), text(u"电话", 20), text(u"传真", 20), text(u"联系人", 20),
                  text(u"联系人电话", 20)},
                 {tag(u"单位编号")},
                 {}});
    t.push_back({Tables::departments,
                 {text(u"部门编号", 10), text(u"部门名称", 30), text(u"部门电话", 20), text(u"负责人", 20)},
                 {tag(u"部门编号")},
                 {}});
    t.push_back({Tables::ownUnit,
                 {text(u"单位名称", 50), text(u"电话", 20), text(u"传真", 20), text(u"地址", 60), text(u"电子邮件", 50),
                  text(u"网址", 60), text(u"邮政编码", 10), text(u"财务主管", 20)},
                 {},
                 {}});
    t.push_back({Tables::reservations,
                 {text(u"姓名", 20), text(u"证件名称", 6), text(u"证件号码", 20), text(u"联系电话", 20),
                  text(u"详细地址", 60), text(u"工作单位", 50), text(u"客房类型", 20), col(u"房间价格", T::Amount),
                  col(u"预住日期", T::Date), col(u"预住天数", T::Days), col(u"预付金额", T::Amount), text(u"备注", 50),
                  col(u"日期", T::Date), text(u"操作员", 20), col(u"时间", T::Clock)},
                 {tag(u"证件号码")},
                 {index(u"tabkfyd_姓名", {u"姓名", u"证件号码"}), index(u"tabkfyd_预住日期", {u"预住日期"})}});
    t.push_back({Tables::stays,
                 {text(u"凭证号码", 17), text(u"姓名", 20), text(u"证件名称", 6), text(u"证件号码", 20),
                  text(u"详细地址", 60), text(u"住宿原由", 40), text(u"房间号", 10), text(u"客房类型", 20),
                  text(u"联系电话", 20), text(u"工作单位", 50), col(u"房间价格", T::Amount), col(u"住宿日期", T::Date),
                  col(u"住宿时间", T::Clock), col(u"预住天数", T::Days), col(u"实际宿费", T::Amount),
                  col(u"折扣", T::Number), col(u"应收宿费", T::Amount), col(u"预付金额", T::Amount),
                  col(u"提醒日期", T::Date), col(u"退宿日期", T::Date), text(u"备注", 50), col(u"是否结帐", T::Logical),
                  col(u"日期", T::Date), col(u"时间", T::Clock), text(u"结款方式", 4), col(u"退宿时间", T::Clock),
                  col(u"提醒时间", T::Clock), text(u"操作员", 20)},
                 {tag(u"凭证号码")},
                 {index(u"tabdjb_房间号", {u"房间号", u"是否结帐"}), index(u"tabdjb_是否结帐", {u"是否结帐", u"凭证号码"}),
                  index(u"tabdjb_姓名", {u"姓名"}), index(u"tabdjb_提醒日期", {u"提醒日期", u"是否结帐"}),
                  index(u"tabdjb_证件号码", {u"证件号码"}), index(u"tabdjb_住宿日期", {u"住宿日期"})}});
    t.push_back({Tables::checkouts,
                 {text(u"凭证号码", 18), text(u"姓名", 20), text(u"证件名称", 6), text(u"证件号码", 20),
                  text(u"详细地址", 60), text(u"工作单位", 50), text(u"住宿原由", 40), text(u"房间号", 10),
                  text(u"客房类型", 20), col(u"房间价格", T::Amount), col(u"住宿日期", T::Date),
                  col(u"住宿时间", T::Clock), col(u"住宿天数", T::Days), col(u"实际宿费", T::Amount),
                  text(u"结款方式", 4), col(u"折扣", T::Number), col(u"应收宿费", T::Amount), col(u"杂费", T::Amount),
                  col(u"电话费", T::Amount), col(u"会议费", T::Amount), col(u"存车费", T::Amount),
                  col(u"赔偿费", T::Amount), col(u"金额总计", T::Amount), col(u"预收宿费", T::Amount),
                  col(u"退还宿费", T::Amount), col(u"退房日期", T::Date), col(u"退房时间", T::Clock), text(u"备注", 50),
                  text(u"联系电话", 20), text(u"操作员", 20)},
                 {tag(u"凭证号码")},
                 {index(u"tabtfd_姓名", {u"姓名"}), index(u"tabtfd_证件号码", {u"证件号码"}),
                  // The daily report reads the check-outs of a span of days
                  // with their start dates and rooms from this index alone.
                  index(u"tabtfd_退房日期", {u"退房日期", u"住宿日期", u"房间号"})}});
    t.push_back({Tables::ledger,
                 {col(u"日期", T::Date), text(u"挂帐单位", 50), text(u"摘要", 60), col(u"住宿金额", T::Amount),
                  col(u"欠款金额", T::Amount), col(u"还款金额", T::Amount), col(u"余额累计", T::Amount),
                  text(u"姓名", 20), text(u"证件名称", 6), text(u"证件号码", 20), text(u"凭证号码", 17),
                  col(u"时间", T::Clock), text(u"客房类型", 20), col(u"客房价格", T::Amount),
                  col(u"是否结清", T::Logical)},
                 {},
                 {index(u"tabgzmx_挂帐单位", {u"挂帐单位", u"日期", u"时间"}), index(u"tabgzmx_是否结清", {u"是否结清", u"挂帐单位"}),
                  index(u"tabgzmx_日期", {u"日期"})}});
    // Index names are global in a database: tags of the same column in two
    // tables get the table name in front.
    for (TableDef &def : t)
        for (IndexDef &i : def.indexTags)
            i.name = def.name + u'_' + i.name;
    return t;
}

TableDef buildBak()
{
    TableDef def{Tables::backupCatalogue, {text(u"diskinfo", 8), col(u"diskno", T::Integer)}, {}, {}};
    def.schemaName = QStringLiteral("bakdb");
    return def;
}

TableDef buildBackupInfo()
{
    TableDef def{Tables::backupInfo, {col(u"written", T::DateTime), text(u"target", 240)}, {}, {}};
    def.schemaName = QStringLiteral("bakdb");
    return def;
}

} // namespace

const ColumnDef *TableDef::column(const QString &columnName) const
{
    for (const ColumnDef &c : columns)
        if (c.name == columnName)
            return &c;
    return nullptr;
}

const ColumnDef &TableDef::columnOrThrow(const QString &columnName) const
{
    if (const ColumnDef *c = column(columnName))
        return *c;
    throw StoreError(QStringLiteral("表 %1 没有列 %2").arg(name, columnName));
}

int TableDef::columnIndex(const QString &columnName) const
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name == columnName)
            return int(i);
    return -1;
}

QStringList TableDef::columnNames() const
{
    QStringList names;
    for (const ColumnDef &c : columns)
        names << c.name;
    return names;
}

QString TableDef::qualifiedName() const
{
    // The server's tables are in the connection's own schema.
    if (schemaName == u"main" && Dialect::current() == Backend::Postgres)
        return quoted(name);
    return quoted(schemaName) + u'.' + quoted(name);
}

const std::vector<TableDef> &Schema::tables()
{
    static const std::vector<TableDef> all = buildTables();
    return all;
}

const TableDef &Schema::bak()
{
    static const TableDef def = buildBak();
    return def;
}

const TableDef &Schema::backupInfo()
{
    static const TableDef def = buildBackupInfo();
    return def;
}

const TableDef &Schema::table(const QString &name)
{
    for (const TableDef &def : tables())
        if (def.name == name)
            return def;
    if (name == bak().name)
        return bak();
    if (name == backupInfo().name)
        return backupInfo();
    throw StoreError(QStringLiteral("没有表 %1").arg(name));
}

int Schema::width(const QString &tableName, const QString &columnName)
{
    return table(tableName).columnOrThrow(columnName).width;
}

QString quoted(const QString &identifier)
{
    QString escaped = identifier;
    escaped.replace(u'"', QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

} // namespace vestrolo
