// Stored rows whose fields are named members of a struct, listed once in their stored order: the
// one splitter and the one joiner they all share. A named struct holds QString members, beyond (the
// fields past the named ones) and fieldCount (how many fields the stored form had), so that what is
// read is written back byte for byte, short or long. Qt Core only.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

// The field at index of s split at sep with empty parts kept, a view into s; empty when s has fewer
// fields. A stored row read field by field, without splitting the rest.
inline QStringView SeparatedField(QStringView s, QChar sep, int index)
{
    qsizetype begin = 0;
    for (int i = 0; i < index; ++i) {
        const qsizetype next = s.indexOf(sep, begin);
        if (next < 0)
            return {};
        begin = next + 1;
    }
    const qsizetype end = s.indexOf(sep, begin);
    return end < 0 ? s.sliced(begin) : s.sliced(begin, end - begin);
}

// The struct whose members a list of member pointers (a C array or a std::array, in stored order)
// names.
template <typename Member>
struct NamedFieldsClass;
template <typename Named>
struct NamedFieldsClass<QString Named::*> {
    using type = Named;
};
template <typename Members>
using NamedOf = typename NamedFieldsClass<std::remove_cvref_t<decltype(std::declval<const Members&>()[0])>>::type;
// How many members the list names.
template <typename Members>
inline constexpr std::size_t namedFieldCount = [] {
    if constexpr (std::is_array_v<Members>)
        return std::extent_v<Members>;
    else
        return std::tuple_size_v<Members>;
}();

// text split at sep, empty parts kept: the first fields into the named members, the rest beyond.
// Empty text is one empty field.
template <typename Members>
NamedOf<Members> SplitNamedFields(QStringView text, QChar sep, const Members& members)
{
    constexpr std::size_t N = namedFieldCount<Members>;
    NamedOf<Members> out;
    int count = 0;
    for (qsizetype begin = 0;; ++count) {
        const qsizetype end = text.indexOf(sep, begin);
        const QStringView field = end < 0 ? text.sliced(begin) : text.sliced(begin, end - begin);
        if (std::size_t(count) < N)
            out.*members[count] = field.toString();
        else
            out.beyond.append(field.toString());
        if (end < 0)
            break;
        begin = end + 1;
    }
    out.fieldCount = count + 1;
    return out;
}

// The fields of a list as they come, counted as the list holds them (an empty list has none).
template <typename Members>
NamedOf<Members> NamedFieldsOfList(const QStringList& fields, const Members& members)
{
    constexpr std::size_t N = namedFieldCount<Members>;
    NamedOf<Members> out;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (std::size_t(i) < N)
            out.*members[i] = fields[i];
        else
            out.beyond.append(fields[i]);
    }
    out.fieldCount = int(fields.size());
    return out;
}

// How many fields a struct writes: fieldCount, or more where beyond or a named field set past them
// asks for more.
template <typename Members>
int NamedFieldsWritten(const NamedOf<Members>& in, const Members& members)
{
    constexpr std::size_t N = namedFieldCount<Members>;
    int count = std::max(in.fieldCount, in.beyond.isEmpty() ? 0 : int(N + std::size_t(in.beyond.size())));
    for (int i = int(N) - 1; i >= count; --i)
        if (!(in.*members[i]).isEmpty())
            return i + 1;
    return count;
}

// Field i of the struct as it is written: a named member, a field beyond, or empty.
template <typename Members>
const QString& NamedFieldAt(const NamedOf<Members>& in, const Members& members, int i)
{
    constexpr std::size_t N = namedFieldCount<Members>;
    static const QString none;
    if (std::size_t(i) < N)
        return in.*members[i];
    const qsizetype past = i - qsizetype(N);
    return past < in.beyond.size() ? in.beyond[past] : none;
}

// The fields joined by sep, as many as NamedFieldsWritten counts.
template <typename Members>
QString JoinNamedFields(const NamedOf<Members>& in, QChar sep, const Members& members)
{
    const int count = NamedFieldsWritten(in, members);
    qsizetype length = count;
    for (int i = 0; i < count; ++i)
        length += NamedFieldAt(in, members, i).size();
    QString out;
    out.reserve(length);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            out += sep;
        out += NamedFieldAt(in, members, i);
    }
    return out;
}

// The fields as a list, as many as NamedFieldsWritten counts.
template <typename Members>
QStringList NamedFieldsList(const NamedOf<Members>& in, const Members& members)
{
    const int count = NamedFieldsWritten(in, members);
    QStringList out;
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out.append(NamedFieldAt(in, members, i));
    return out;
}
