// The full search's tunable numbers as UCI options, in a tuning build only (ENGINE_TUNE):
// one spin option a number, named as in its table, with its range.
#include "options/options.h"
#include "strong/search/search_params.h"

#include <utility>

namespace {

#ifdef ENGINE_TUNE

template <std::size_t I> OptionValue tunable_in_force() {
    OptionValue value;
    value.number = full::TUNABLES[I].value;
    return value;
}

template <std::size_t I> std::string set_tunable_option(const OptionValue& value) {
    full::set_tunable(full::TUNABLES[I].name, static_cast<int>(value.number));
    return {};
}

template <std::size_t... I> auto make_options(std::index_sequence<I...>) {
    return std::array<Option, sizeof...(I)>{Option{full::TUNABLES[I].name,
                                                   "",
                                                   OptionType::SPIN,
                                                   full::TUNABLES[I].min,
                                                   full::TUNABLES[I].max,
                                                   {},
                                                   tunable_in_force<I>,
                                                   set_tunable_option<I>}...};
}

const auto TUNING_OPTIONS = make_options(std::make_index_sequence<full::TUNABLES.size()>());

#endif

}  // namespace

std::span<const Option> tuning_options() {
#ifdef ENGINE_TUNE
    return TUNING_OPTIONS;
#else
    return {};
#endif
}
