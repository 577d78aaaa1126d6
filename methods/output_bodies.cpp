#include "methods/body_support.h"

namespace methods::bodies {
namespace {

// Enter or leave fixed current mode; the current 0 leaves it.
constexpr std::int32_t kFixedCurrent = commands::numberOf("enter_exit_fixed_pv_current_mode");
// Its warnings: the requested current was too large or too small.
constexpr std::uint8_t kCurrentTooLarge = 3;
constexpr std::uint8_t kCurrentTooSmall = 4;

// The choices of the loop test's option list.
constexpr std::int32_t kChoose4mA = 0;
constexpr std::int32_t kChoose20mA = 1;
constexpr std::int32_t kChooseOther = 2;
constexpr std::int32_t kChooseEnd = 3;

constexpr std::string_view kWarnRemoveFromAutomaticControl =
    "WARN-Loop should be removed from automatic control"
    "|fr|ATTENTION- Sortir la boucle du mode automatique"
    "|de|WARNUNG-Automat. Steuerg. sollte abgeschaltet werd"
    "|kt|.b.WARN .e.ru-puno o-tokonntoro-ruwo kaizyositekudasai";
constexpr std::string_view kChooseOutputLevel =
    "Choose analog output level"
    "|fr|Choisir le niveau de sortie analogique"
    "|de|Wert Analogausgang wählen"
    "|kt|anarogusyuturyoku reberuwo senntakusitekudasai";
constexpr std::string_view kOutputLevels =
    "4mA;20mA;Other;End"
    "|fr|4mA;20mA;Autre;Fin"
    "|de|4mA;20mA;Anderer Wert;Ende"
    "|kt|4.b.mA;20mA;.e.sonota;syuuryou";
constexpr std::string_view kOutput =
    "Output"
    "|fr|Sortie"
    "|de|Ausgang"
    "|kt|syuturyoku";
constexpr std::string_view kAbortingDueToLastError =
    "Aborting method due to last error"
    "|fr|Abandon dû à la dernière erreur"
    "|de|Abbruch Vorgang wg. letzt. Fehler"
    "|kt|era-niyori tyuusisimasita";
constexpr std::string_view kOutputFixedAt =
    "Fld dev output is fixed at %0 mA"
    "|fr|La sortie de l'instrument est fixée à %0 mA"
    "|de|Ausgang Feldgerät fest auf %0 mA"
    "|kt|fwi-rudodebaisuno syuturyokuwo %0 .b.mA.e.ni koteisiteimasu";
constexpr std::string_view kReturningToOriginalOutput =
    "Returning fld dev to original output"
    "|fr|Rétablissement signal de sortie originel"
    "|de|Feldgerät zurück zu Original Ausgang"
    "|kt|fwi-rudodebaisuwo motono syuturyokuni modosimasu";
constexpr std::string_view kLoopMayReturn =
    "NOTE-Loop may be returned to automatic control"
    "|fr|NOTA- La boucle peut être remise en mode automatique"
    "|de|HINWEIS- Autom. Steuerg ev. wieder einschalten"
    "|kt|.b.NOTE - .e.ru-puwo o-tokonntoro-runi modositekudasai";

// Where dynamic_variables[1].ANALOG_VALUE stands in the common-practice methods: the element
// expression, then the member expression.
struct AnalogValueAt {
  int line;
  int elementColumn;
  int memberColumn;
};
constexpr AnalogValueAt kAt4mA{64, 79, 85};
constexpr AnalogValueAt kAt20mA{68, 79, 85};
constexpr AnalogValueAt kAtOther{73, 103, 109};
constexpr AnalogValueAt kAtFixedMessage{107, 84, 90};
constexpr AnalogValueAt kAtLeave{435, 63, 69};

// The name of the variable that holds the loop current, resolved afresh at each use.
static_assert(relations::hasMember("dynamic_variables", 1, "ANALOG_VALUE"));
std::string analogValue(BodyRun& body, const AnalogValueAt& at) {
  constexpr std::string_view source = model::source::kCommonPracticeMethods;
  return body.memberVariableName("dynamic_variables", 1, "ANALOG_VALUE",
                                 {source, at.line, at.elementColumn},
                                 {source, at.line, at.memberColumn});
}

// A text of the method shown through "disp_string1"; false when the body is to return.
template <class B>
[[nodiscard]] bool showWithAcknowledge(B& body, std::string_view text,
                                       const host::IdentifierList& ids = {}) {
  body.template getDictionaryString<"disp_string1">(text);
  return body.acknowledge(B::template textOf<"disp_string1">(), ids).has_value();
}
template <class B>
[[nodiscard]] bool showWithDelay(B& body, std::int32_t seconds, std::string_view text) {
  body.template getDictionaryString<"disp_string1">(text);
  return body.delay(seconds, B::template textOf<"disp_string1">());
}

// The response code of the last send.
template <class B>
std::uint8_t status0(B& body) {
  return body.template element<"status">(0);
}

constexpr Local kLoopTestLocals[] = {
    chars("status", 3),          integer("choice"),         identifiers("var_id"),
    integer("use_abort_method"), chars("disp_string1", 60), chars("disp_string2", 60),
    integer("slen1", 60),        integer("slen2", 60),
};
constexpr Local kLeaveLocals[] = {
    chars("status", 3),
    identifiers("var_id"),
    chars("disp_string1", 60),
    integer("slen1", 60),
};
constexpr Local kReturnLocals[] = {chars("disp_string1", 60), integer("slen1", 60)};

}  // namespace

void loop_test(const Run& run, const Method&) {
  Body<kLoopTestLocals> body(run);
  std::int32_t& choice = body.integer<"choice">();
  std::int32_t& use_abort_method = body.integer<"use_abort_method">();

  if (!showWithAcknowledge(body, kWarnRemoveFromAutomaticControl)) return;
  body.addAbortMethod("return_to_normal");
  body.statusHandling(kIgnoreStatus);
  use_abort_method = 0;
  do {
    body.getDictionaryString<"disp_string1">(kChooseOutputLevel);
    body.getDictionaryString<"disp_string2">(kOutputLevels);
    if (!body.selectFromList(body.textOf<"disp_string1">(), body.textOf<"disp_string2">(), choice))
      return;
    switch (choice) {
      case kChoose4mA:
        body.assignFloat(analogValue(body, kAt4mA), 4.0f);
        break;
      case kChoose20mA:
        body.assignFloat(analogValue(body, kAt20mA), 20.0f);
        break;
      case kChooseOther: {
        body.getDictionaryString<"disp_string1">(kOutput);
        std::string name = analogValue(body, kAtOther);
        if (!body.getDevVarValue(body.textOf<"disp_string1">(), name)) return;
        break;
      }
      default:
        if (!body.processAbort()) return;
        break;
    }
    if (!body.send(kFixedCurrent)) return;
    if (use_abort_method == 0) {
      if (status0(body) != kSuccess && status0(body) != kCurrentTooLarge &&
          status0(body) != kCurrentTooSmall) {
        if (!body.displayResponseStatus(kFixedCurrent, status0(body))) return;
        if (!showWithDelay(body, 2, kAbortingDueToLastError)) return;
        if (!body.processAbort()) return;
      }
      // Once the device holds a fixed current, ending the test must take it out again.
      if (status0(body) == kSuccess) {
        body.removeAbortMethod("return_to_normal");
        body.addAbortMethod("leave_fixed_current_mode");
        use_abort_method = 1;
      }
    }
    if (status0(body) != kSuccess) {
      if (!body.displayResponseStatus(kFixedCurrent, status0(body))) return;
      if (status0(body) != kCurrentTooLarge && status0(body) != kCurrentTooSmall) {
        if (!showWithDelay(body, 2, kAbortingDueToLastError)) return;
        if (!body.processAbort()) return;
      }
    } else {
      std::string name = analogValue(body, kAtFixedMessage);
      const std::optional<std::int16_t> id = body.getVariableId(name);
      if (!id) return;
      body.identifiers<"var_id">()[0] = *id;
      if (!showWithAcknowledge(body, kOutputFixedAt, body.identifiers<"var_id">())) return;
    }
  } while (choice < kChooseEnd);
  static_cast<void>(body.processAbort());  // the body's end either way
}

void leave_fixed_current_mode(const Run& run, const Method&) {
  Body<kLeaveLocals> body(run);

  body.assignFloat(analogValue(body, kAtLeave), 0.0f);
  body.statusHandling(kIgnoreStatusResponseCodesFirst);
  do {
    if (!showWithDelay(body, 3, kReturningToOriginalOutput) || !body.send(kFixedCurrent)) return;
    if (status0(body) != kSuccess && !body.displayResponseStatus(kFixedCurrent, status0(body)))
      return;
  } while (status0(body) != kSuccess);
  static_cast<void>(showWithAcknowledge(body, kLoopMayReturn));
}

void return_to_normal(const Run& run, const Method&) {
  Body<kReturnLocals> body(run);

  static_cast<void>(showWithAcknowledge(body, kLoopMayReturn));
}

}  // namespace methods::bodies
