// Every write the host may refuse asks the world's gate first: the gate counts the writes, over all
// and per kind, and refuses those a test armed it to refuse. A refused write changes nothing and
// answers as the real host does on refusal (false, an empty handle).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qxhost {

enum class Write : int {
    AddRow,          // IAttribute::AddRow
    SetCell,         // IAttribute::SetCell
    DeleteRow,       // IAttribute::DeleteRow
    DeleteTable,     // IAttribute::Delete
    CreateAttribute, // a new attribute table
    AddStorage,      // IUserDataStorages::Add
    SetProperty,     // IPropertyKeeper::SetValue
    CreateDocument,  // IDocuments::Create
    BeginEdit,       // IPart::BeginEdit
    UpdateObject,    // IModelObject::Update of anything but a contour, IBody::Update
    UpdateContour,   // IModelObject::Update of a contour
    UpdatePart,      // IPart::Update
    UpdateMate,      // IMateConstraint3D::Update
    Save,            // a document's Save, also the one a saving Close makes
    SaveAs,
    AddComponent,    // AddFromFile, FormSubassembly, CreateComponentInFile
    AddMate,
    CreateObject,    // IModelContainer::CreateObject, a new leader
    DeleteObjects,   // IQuorixDocument3D::DeleteObjects of a list not empty, on the document
};
inline constexpr int writeKinds = static_cast<int>(Write::DeleteObjects) + 1;

std::string_view writeName(Write kind);
std::optional<Write> writeNamed(std::string_view name);

class WriteGate {
public:
    // Asks leave for one write of that kind, on target when the write has one (a table, an object,
    // a part: the identity every handle of it shares). Counts it; false when it is refused.
    // A write that makes something named (a storage) gives its name too.
    bool pass(Write kind, const void* target = nullptr, std::wstring_view name = {});

    // Writes asked for since the world began: of every kind, of one kind.
    std::uint64_t count() const { return total_; }
    std::uint64_t count(Write kind) const { return perKind_[static_cast<std::size_t>(kind)]; }
    // Writes refused since the world began.
    std::uint64_t refused() const { return refused_; }

    // Refuses the n-th write (1-based) counted from now: of that kind, or of any kind when none is
    // given; on that target alone when one is given. It refuses once.
    void refuseNth(int n, std::optional<Write> kind = std::nullopt, const void* target = nullptr);
    // Refuses the n-th write (1-based) counted from now and every one after it, of that kind or of any
    // kind when none is given, until disarmed: a host that refused once keeps refusing.
    void refuseFrom(int n, std::optional<Write> kind = std::nullopt);
    // Refuses the n-th write of that kind counted from now and, from it on, every write of any kind
    // until disarmed: a host that went down at that write.
    void refuseEverythingFrom(int n, Write kind);
    // Refuses every write of the kind (on that target alone when given) until disarmed.
    void refuseEvery(Write kind, const void* target = nullptr);
    // Refuses every write of the kind that makes something of that name until disarmed.
    void refuseEveryNamed(Write kind, std::wstring name);
    // Drops every armed refusal.
    void disarm() { rules_.clear(); }

    // Called with each write refused, while the refused call is under way (a test sees who asked).
    std::function<void(Write kind)> onRefusal;

private:
    struct Rule {
        std::optional<Write> kind;
        const void* target = nullptr;
        // Matches only writes that make something of this name, when not empty.
        std::wstring name;
        // 0 refuses every write it matches.
        int nth = 0;
        int seen = 0;
        // Refuses the nth and every write after it.
        bool onward = false;
        // Once onward has begun, matches writes of every kind.
        bool anyKindOnward = false;
    };
    std::vector<Rule> rules_;
    std::uint64_t total_ = 0;
    std::uint64_t refused_ = 0;
    std::array<std::uint64_t, writeKinds> perKind_{};
};

} // namespace qxhost
