// Value wrappers that cross the host boundary by value.
#pragma once

#include <cwchar>
#include <string>

namespace qxapi {

class PropertyValue {
public:
    PropertyValue() = default;
    PropertyValue(const std::wstring& text) : text_(text) {}
    PropertyValue(double value) { SetDouble(value); }

    std::wstring GetString() const { return text_; }
    void SetString(const std::wstring& text) { text_ = text; }
    // A text that is not a number gives 0.
    double GetDouble() const
    {
        if (text_.empty())
            return 0.0;
        wchar_t* end = nullptr;
        const double v = std::wcstod(text_.c_str(), &end);
        return (end && end != text_.c_str()) ? v : 0.0;
    }
    void SetDouble(double value)
    {
        wchar_t buf[64];
        std::swprintf(buf, 64, L"%.15g", value);
        text_ = buf;
    }

private:
    std::wstring text_;
};

class AttributeValue {
public:
    AttributeValue() = default;
    PropertyValue GetProperty() const { return property_; }
    void SetProperty(const PropertyValue& p) { property_ = p; }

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
