#include "methods/bodies.h"
#include "methods/body_support.h"

namespace methods::bodies {
namespace {

// "NOTE-Loop may be returned to automatic control"
constexpr std::string_view kLoopMayReturn =
    "NOTE-Loop may be returned to automatic control"
    "|fr|NOTA- La boucle peut être remise en mode automatique"
    "|de|HINWEIS- Autom. Steuerg ev. wieder einschalten"
    "|kt|.b.NOTE - .e.ru-puwo o-tokonntoro-runi modositekudasai";

}  // namespace

void loop_test(const Run&) {}
void leave_fixed_current_mode(const Run&) {}

void return_to_normal(const Run& run) {
  static constexpr Local kLocals[] = {chars("disp_string1", 60), integer("slen1", 60)};
  BodyRun body(run, kLocals);
  body.getDictionaryString(kLoopMayReturn, "disp_string1");
  body.acknowledge(textOf("disp_string1"));
}

}  // namespace methods::bodies
