// expect: not the name of a registered item of this kind
// A condition naming a variable that is not registered does not compile.
#include "model/condition.h"
#include "variables/catalogue.h"

const model::Comparison kSpecialMode = model::eq("manu_mdoe", 6);
