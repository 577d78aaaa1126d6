#include "commands/command_model.h"

#include <iterator>

#include "model/item_ref.h"
#include "model/resolve.h"

namespace commands {
namespace {

using host::IDataItem;
using host::IDataItemList;
using host::ItemKind;
using host::ITransaction;
using platform::Variant;

// Indexed by ResponseText: the default text, then the "|fr|", "|de|" and "|kt|" segments.
constexpr std::string_view kResponseTexts[] = {
    "No specific error"
    "|fr|Pas d'erreur spécifique"
    "|de|Kein spez.Fehler"
    "|kt|tokuteino era-ha arimasenn",
    "Invalid selection"
    "|fr|Mauvaise sélection"
    "|de|Ungültige Wahl"
    "|kt|mukouna senntakudesu",
    "Value was too high"
    "|fr|Val trop haute"
    "|de|Wert war zu hoch"
    "|kt|suutiga takasugimasu",
    "Value was too low"
    "|fr|Val trop basse"
    "|de|Wert w.z.niedrig"
    "|kt|suutiga hikusugimasu",
    "Too few data bytes received"
    "|fr|Trop peu d'octets reçus"
    "|de|Zu wenig Datenbytes empfang"
    "|kt|tadasiku tuusinnsaremasenndesita",
    "Field device specific error"
    "|fr|Erreur spécifique instrument"
    "|de|Feldgeräte-spez.Fehler"
    "|kt|fwi-rudodebaisu era-",
    "In write protect mode"
    "|fr|En mode protection d'écriture"
    "|de|Schreibschutz aktiv"
    "|kt|kakikomikinnsi mo-do",
    "Set to nearest possible value"
    "|fr|Prend la plus proche val possible"
    "|de|Auf nächstmögl.Wert gesetzt"
    "|kt|tikai ataini seltutosimasu",
    "Update fail"
    "|fr|La mise à jour a échoué"
    "|de|Fehlerbehebung"
    "|kt|altupude-toni siltupaisimasita",
    "Update In progress"
    "|fr|Mise à jour en cours"
    "|de|Aktualis.in Arbeit"
    "|kt|altupude-to ziltukoutyuudesu",
    "Lower range value too high"
    "|fr|Val basse éch trop haute"
    "|de|Meßanfang zu hoch"
    "|kt|.b.Lower .e.rennzino ataiga takasugimasu",
    "Lower range value too low"
    "|fr|Val basse éch trop basse"
    "|de|Meßanfang zu niedrig"
    "|kt|.b.Lower .e.rennzino ataiga hikusugimasu",
    "Upper range value too high"
    "|fr|Valeur haute éch trop haute"
    "|de|Meßende zu hoch"
    "|kt|.b.Upper .e.rennzino ataiga takasugimasu",
    "Upper range value too low"
    "|fr|Valeur haute éch trop basse"
    "|de|Meßende zu niedrig"
    "|kt|.b.Upper .e.rennzino ataiga hikusugimasu",
    "Lower range value and upper range value out of limits"
    "|fr|Valeurs haute et basse éch hors limites"
    "|de|Meßanfang und -ende außerhalb Meßgrenzen"
    "|kt|.b.Lower .e.rennzino ataito .b.Upper .e.rennzino ataiga rimiltutowo koeteimasu",
    "Span too small"
    "|fr|Etendue de mesure réglée trop petite"
    "|de|Meßsp.zu klein"
    "|kt|supannwo hirogetekudasai",
    "In multidrop mode"
    "|fr|En mode multipoint"
    "|de|Multikommunikat."
    "|kt|marutidoroltupu mo-doni naltuteimasu",
    "Access restricted"
    "|fr|Accès limité"
    "|de|Zugriff eingeschr"
    "|kt|siyouseigennsareteimasu",
    "Option not available"
    "|de|Option nicht verfuegbar",
    "INVALID VALUE SELECTION",
};
static_assert(std::size(kResponseTexts) ==
              static_cast<std::size_t>(ResponseText::InvalidValueSelection) + 1);

// Every reply starts with the two status bytes of the frame.
constexpr Field kStatusFields[] = {variable("response_code"), variable("device_status")};

Ref<host::IItemRef> bind(const model::Context& context, const Field& field) {
  switch (field.kind) {
    case Field::Kind::ElementMember:
      return model::resolveElementMember(context.kernel, context.componentModel, field.array,
                                         field.element, field.name, model::MemberUse::DataItem,
                                         field.position);
    case Field::Kind::IndexedElement:
      return model::resolveIndexedElement(context.kernel, context.componentModel, field.array,
                                          field.name, field.position);
    default:
      return model::makeRef(field.name, ItemKind::Variable);
  }
}

Ref<IDataItem> makeDataItem(const model::Context& context, const Field& field) {
  Ref<IDataItem> item = host::create<IDataItem>();
  if (field.kind == Field::Kind::Constant) {
    item->SetKind(0);
    item->SetConstant(Variant::i2(254));
    return item;
  }
  item->SetKind(1);
  item->SetRef(bind(context, field));
  item->SetMask(field.mask);
  if (field.qualifiers & kInfo) item->SetInfoFlag(platform::kTrue);
  if (field.qualifiers & kIndex) item->SetIndexFlag(platform::kTrue);
  return item;
}

using ListOf = Ref<IDataItemList> (ITransaction::*)();

// Last field first, each inserted in front, so the list reads in frame order.
void prependAll(const model::Context& context, const Ref<ITransaction>& transaction, ListOf list,
                std::span<const Field> fields) {
  for (auto field = fields.rbegin(); field != fields.rend(); ++field) {
    Ref<IDataItem> item = makeDataItem(context, *field);
    ((*transaction).*list)()->Add(item, 1, 0);
  }
}

}  // namespace

std::string_view responseText(ResponseText text) {
  return kResponseTexts[static_cast<std::size_t>(text)];
}

void addTransaction(const model::Context& context, const Ref<host::ICommand>& command,
                    std::int32_t number, std::span<const Field> request,
                    std::span<const Field> reply, ReplyList replyList) {
  Ref<ITransaction> transaction = host::create<ITransaction>();
  transaction->SetNumber(number);
  transaction->SetRequest(host::create<IDataItemList>());
  if (replyList == ReplyList::WithRequest) transaction->SetReply(host::create<IDataItemList>());
  prependAll(context, transaction, &ITransaction::Request, request);
  if (replyList == ReplyList::AfterRequestItems)
    transaction->SetReply(host::create<IDataItemList>());
  prependAll(context, transaction, &ITransaction::Reply, reply);
  prependAll(context, transaction, &ITransaction::Reply, kStatusFields);
  command->Transactions()->Add(transaction);
}

void setResponseCodes(const Ref<host::ICommand>& command, std::span<const ResponseCode> codes) {
  command->SetResponseCodes(host::create<host::IResponseCodeList>());
  for (const ResponseCode& entry : codes) {
    Ref<host::IResponseCode> code = host::create<host::IResponseCode>();
    code->SetCode(entry.code);
    code->SetType(static_cast<std::int32_t>(entry.type));
    code->SetDescription(responseText(entry.text));
    code->SetHelp("");
    command->ResponseCodes()->Add(code);
  }
}

}  // namespace commands
