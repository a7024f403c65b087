// Linked as if it were a file of core/: it calls into resources/, a floor
// above, which the floors' link check must refuse. Linked with resources/
// itself, the same file must link, showing that the refusal is the floor's.
#include "resources/ResourceSet.h"

const ResourceEntry* FloorsFixtureFind()
{
    static constexpr ResourceSet none { {} };
    return none.Find(ResourceType::RCData, "PICTURE");
}
