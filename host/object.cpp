#include "host/object.h"

#include <atomic>

namespace qxhost {

namespace {
std::atomic<std::size_t> liveCount{0};
}

RefCounted::RefCounted() { ++liveCount; }
RefCounted::~RefCounted() { --liveCount; }
std::size_t RefCounted::liveObjects() { return liveCount; }

} // namespace qxhost
