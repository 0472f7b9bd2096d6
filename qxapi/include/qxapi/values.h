// Value wrappers that cross the host boundary by value.
#pragma once

#include <charconv>
#include <cstdint>
#include <cwchar>
#include <string>
#include <system_error>
#include <utility>

namespace qxapi {

class PropertyValue {
public:
    PropertyValue() = default;
    PropertyValue(const std::wstring& text) : text_(text) {}
    PropertyValue(std::wstring&& text) : text_(std::move(text)) {}
    PropertyValue(double value) { SetDouble(value); }

    // A value read once, as most are, hands its text on rather than copying it.
    std::wstring GetString() const& { return text_; }
    std::wstring GetString() && { return std::move(text_); }
    void SetString(const std::wstring& text) { text_ = text; }
    // A text that does not begin with a number gives 0. The decimal separator is always the point,
    // whatever the process locale: the texts travel in documents between machines.
    double GetDouble() const
    {
        std::string narrow;
        for (wchar_t c : text_) {
            if (static_cast<std::uint32_t>(c) > 0x7f)
                break;
            narrow.push_back(static_cast<char>(c));
        }
        const std::size_t begin = narrow.find_first_not_of(" \t\n\v\f\r");
        if (begin == std::string::npos)
            return 0.0;
        const char* first = narrow.data() + begin;
        const char* last = narrow.data() + narrow.size();
        if (*first == '+' && first + 1 < last && first[1] != '-')
            ++first;
        double v = 0.0;
        const auto [end, error] = std::from_chars(first, last, v);
        return error == std::errc() ? v : 0.0;
    }
    void SetDouble(double value)
    {
        char buf[64];
        const auto [end, error] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
        text_.assign(buf, error == std::errc() ? end : buf);
    }

private:
    std::wstring text_;
};

class AttributeValue {
public:
    AttributeValue() = default;
    PropertyValue GetProperty() const& { return property_; }
    PropertyValue GetProperty() && { return std::move(property_); }
    void SetProperty(const PropertyValue& p) { property_ = p; }
    void SetProperty(PropertyValue&& p) { property_ = std::move(p); }

private:
    PropertyValue property_;
};

class StorageValue {
public:
    StorageValue() = default;
    StorageValue(int value) : text_(std::to_wstring(value)) {}
    StorageValue(const std::wstring& text) : text_(text) {}

    std::wstring GetString() const { return text_; }
    void SetString(const std::wstring& text) { text_ = text; }
    int GetInt() const
    {
        wchar_t* end = nullptr;
        const long v = std::wcstol(text_.c_str(), &end, 10);
        return (end && end != text_.c_str()) ? static_cast<int>(v) : 0;
    }

private:
    std::wstring text_;
};

} // namespace qxapi
