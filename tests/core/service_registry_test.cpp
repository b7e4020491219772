/*
 * Checks the service registry: entries made at once, entries built on first lookup, and existing
 * objects it does not own. A lazy entry belongs to the scope that is current when it is first
 * looked up, and goes when that scope is disposed. The fake services write their init, close and
 * destroy steps to one shared journal, and the tests compare it with the expected order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/di/service_registry.h"

using namespace zorbel;

namespace {

// The fixture's registry is destroyed after a test's body and still adds lines here, so SetUp
// clears the journal before each test.
std::vector<std::string> journal;

// It has no lifecycle of its own; an object registered under it is still initialised, because the
// type handed to put() is a Lifecycle. The virtual destructor allows deletion through this
// interface.
struct Service {
    virtual ~Service() = default;
    virtual int id() const = 0;
};

struct Tracked : Service, Lifecycle {
    explicit Tracked(std::string name) : name(std::move(name)) { ++instances; }
    ~Tracked() override {
        --instances;
        journal.push_back("destroy " + name);
    }
    void onInit() override { journal.push_back("init " + name); }
    void onClose() override { journal.push_back("close " + name); }
    int id() const override { return serial; }
    std::string name;
    // A new number for each object tells a rebuilt instance from the old one even if both had the
    // same address. The numbering runs on across tests, so compare serials with each other and not
    // with fixed values.
    int serial = ++nextSerial;
    static inline int instances = 0;
    static inline int nextSerial = 0;
};

// A second type to register, with the same behaviour. Lookups go by the registered type, so it has
// its own entry although it derives from Tracked.
struct OtherLazy : Tracked {
    using Tracked::Tracked;
};

class Registry : public ::testing::Test {
protected:
    void SetUp() override { journal.clear(); }
    ServiceRegistry registry;
};

TEST_F(Registry, EagerEntryIsInitialisedAtRegistrationAndFoundByInterface) {
    registry.put<Service>(std::make_unique<Tracked>("eager"));
    EXPECT_EQ(journal, std::vector<std::string>{"init eager"});
    EXPECT_TRUE(registry.isRegistered<Service>());
    EXPECT_FALSE(registry.isRegistered<Tracked>()) << "lookups are by the registered type only";
    EXPECT_EQ(&registry.find<Service>(), &registry.find<Service>());
    EXPECT_THROW(registry.find<Tracked>(), ServiceNotRegistered);
}

TEST_F(Registry, LazyEntryIsBuiltOnFirstLookupOnly) {
    int built = 0;
    registry.putFactory<Tracked>([&] {
        ++built;
        return std::make_unique<Tracked>("lazy");
    });
    EXPECT_EQ(built, 0);
    EXPECT_FALSE(registry.isBuilt<Tracked>());
    Tracked& first = registry.find<Tracked>();
    EXPECT_EQ(&registry.find<Tracked>(), &first);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(journal, std::vector<std::string>{"init lazy"});
}

TEST_F(Registry, LazyFirstLookedUpUnderAScreenIsDisposedWithItAndRebuiltLater) {
    registry.putFactory<Tracked>([] { return std::make_unique<Tracked>("screen-scoped"); });
    registry.putFactory<OtherLazy>([] { return std::make_unique<OtherLazy>("home-scoped"); });
    // Only the address matters: it identifies the scope.
    int screen = 0;

    registry.find<OtherLazy>();  // looked up by the home screen: no scope
    registry.setCurrentScope(&screen);
    // The number is copied because the instance itself is destroyed with the scope below.
    const int firstSerial = registry.find<Tracked>().id();
    registry.find<OtherLazy>();  // already built under home: keeps its home lifetime
    registry.setCurrentScope(nullptr);

    registry.disposeScope(&screen);
    // The entry loses its instance but keeps its factory, so the lookup at the end can build
    // another.
    EXPECT_FALSE(registry.isBuilt<Tracked>());
    EXPECT_TRUE(registry.isBuilt<OtherLazy>());
    EXPECT_EQ((std::vector<std::string>{"init home-scoped", "init screen-scoped", "close screen-scoped",
                                        "destroy screen-scoped"}),
              journal);

    EXPECT_NE(registry.find<Tracked>().id(), firstSerial) << "the next lookup builds a fresh instance";
}

TEST_F(Registry, EagerEntriesSurviveScopeDisposalAndExistingInstancesAreNotOwned) {
    int screen = 0;
    registry.setCurrentScope(&screen);
    // Registered while a scope is current, yet not tied to it: only lazy entries take on the scope
    // of their first lookup.
    registry.put<Service>(std::make_unique<Tracked>("eager"));
    // This local goes before the fixture's registry does, so the entry must not be looked up after
    // the test's body.
    OtherLazy outside("outside");
    registry.putExisting<OtherLazy>(outside);
    registry.disposeScope(&screen);
    EXPECT_TRUE(registry.isBuilt<Service>());
    EXPECT_EQ(&registry.find<OtherLazy>(), &outside);
}

TEST_F(Registry, RegisteringATypeTwiceIsRejected) {
    registry.put<Service>(std::make_unique<Tracked>("one"));
    EXPECT_THROW(registry.put<Service>(std::make_unique<Tracked>("two")), std::logic_error);
}

TEST_F(Registry, DestroysOwnedInstancesNewestFirst) {
    {
        ServiceRegistry local;
        local.put<Service>(std::make_unique<Tracked>("first"));
        local.putFactory<OtherLazy>([] { return std::make_unique<OtherLazy>("second"); });
        // Without this lookup the lazy service would not exist and there would be nothing of it to
        // destroy. It is built after the eager one, so it has to go first.
        local.find<OtherLazy>();
        // Drops the init lines, so that only what the registry's destructor causes is compared.
        // The expected list has no close lines, unlike the one for a disposed scope.
        journal.clear();
    }
    EXPECT_EQ((std::vector<std::string>{"destroy second", "destroy first"}), journal);
}

}  // namespace
