#pragma once

#include "commands/command_model.h"

namespace commands {

struct At {
  int line = 0;
  int column = 0;
};

// Where the unit and value expressions of one data-item list stand in the device source.
struct FieldPositions {
  At unit;
  At value;
};

struct ArrayTransaction {
  std::int32_t number;
  model::VariableName indexVariable;
  model::ArrayName valueArray;
  model::ArrayName unitArray;  // none: the unit field is unit_manu_mode whatever the index
  FieldPositions readReply;
  FieldPositions writeRequest;
  FieldPositions writeReply;
};

// Unit and value positions of the 144 reply, the 145 request and the 145 reply.
// clang-format off
inline constexpr ArrayTransaction kArrayTransactions[] = {
    {1, "variable_array_main_index", "variable_array_main", "unit_array_main",
     {{3385, 40}, {3386, 44}}, {{3572, 40}, {3573, 44}}, {{3580, 40}, {3581, 44}}},
    {2, "variable_array_index_manu_mode", "variable_array_manu_mode", {},
     {{}, {3401, 49}}, {{}, {3590, 49}}, {{}, {3598, 49}}},
    {3, "variable_array_index_manu_mode_1", "variable_array_manu_mode_1", {},
     {{}, {3416, 51}}, {{}, {3607, 51}}, {{}, {3615, 51}}},
    {4, "variable_array_index_2_lin", "variable_array_2_lin", "unit_array_2_lin",
     {{3430, 41}, {3431, 45}}, {{3623, 41}, {3624, 45}}, {{3631, 41}, {3632, 45}}},
    {5, "variable_array_index_2_sim", "variable_array_2_sim", "unit_array_2_sim",
     {{3445, 41}, {3446, 45}}, {{3640, 41}, {3641, 45}}, {{3648, 41}, {3649, 45}}},
    {6, "variable_array_index_2_tab", "variable_array_2_tab", "unit_array_2_tab",
     {{3460, 41}, {3461, 45}}, {{3657, 41}, {3658, 45}}, {{3665, 41}, {3666, 45}}},
    {7, "variable_array_index_4_pvtemp", "variable_array_4_pvtemp", "unit_array_4_pvtemp",
     {{3475, 44}, {3476, 48}}, {{3674, 44}, {3675, 48}}, {{3682, 44}, {3683, 48}}},
    {8, "variable_array_index_4_PID", "variable_array_4_PID", "unit_array_4_PID",
     {{3490, 41}, {3491, 45}}, {{3691, 41}, {3692, 45}}, {{3699, 41}, {3700, 45}}},
    {9, "variable_array_index_4_timer", "variable_array_4_timer", "unit_array_4_timer",
     {{3505, 43}, {3506, 47}}, {{3708, 43}, {3709, 47}}, {{3716, 43}, {3717, 47}}},
    {10, "variable_array_index_4_clean", "variable_array_4_clean", "unit_array_4_clean",
     {{3520, 43}, {3521, 47}}, {{3725, 43}, {3726, 47}}, {{3733, 43}, {3734, 47}}},
    {11, "variable_array_index_2_lin_c2_meas_val", "variable_array_2_lin_c2_meas_val", {},
     {{}, {3536, 57}}, {{}, {3743, 57}}, {{}, {3751, 57}}},
    {12, "variable_array_index_2_tab_c2_meas_val", "variable_array_2_tab_c2_meas_val",
     "unit_array_2_tab_c2_meas_val",
     {{3550, 53}, {3551, 57}}, {{3759, 53}, {3760, 57}}, {{3767, 53}, {3768, 57}}},
};
// clang-format on

// The transaction that reads and writes the elements of `valueArray`.
consteval const ArrayTransaction& transactionOf(model::ArrayName valueArray) {
  for (const ArrayTransaction& transaction : kArrayTransactions)
    if (transaction.valueArray == valueArray) return transaction;
  throw "no transaction of commands 144 and 145 carries this array";
}

// The two device commands that read and write one parameter of a variable array.
enum class ArrayAccess { Read, Write };

// Appends the twelve transactions, one per variable array, whose unit and value fields bind the
// elements that the index variables select right now.
void addArrayTransactions(const model::Context& context, const Ref<host::ICommand>& command,
                          ArrayAccess access);

}  // namespace commands
