# Sourced by the tests' scripts. A test that cannot run here says why and exits with 77, which
# CTest reports as skipped. Under the strict setting (EXCHANGE_DESK_STRICT_TESTS=1, which CTest
# gives these tests in a build configured with it) that is a failure, status 1, unless the
# reason is a fact of the platform the suite runs on: no check is switched off by making it skip.
#   skip NAME REASON                 the machine or the build lacks something: fails when strict
#   skip_for_platform NAME REASON    a fact of the platform: a skip always
#   skip_unless_free_to_install NAME ROOT_REASON
#                                    for a test that installs exchange-desk for real and removes
#                                    it: skips unless this is root (ROOT_REASON says what needs
#                                    it) and exchange-desk is not installed already (with
#                                    scripts/lib/packages sourced)
skip() {
    if [ "${EXCHANGE_DESK_STRICT_TESTS:-0}" = 1 ]; then
        echo "$1: FAILED, a skip, which the strict setting refuses: $2"
        exit 1
    fi
    echo "$1: SKIPPED, $2"
    exit 77
}

skip_for_platform() {
    echo "$1: SKIPPED, $2"
    exit 77
}

skip_unless_free_to_install() {
    [ "$(id -u)" = 0 ] || skip "$1" "not root ($2)"
    ! package_installed exchange-desk || skip "$1" "exchange-desk is installed on this machine already"
}
