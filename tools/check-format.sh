#!/usr/bin/env bash
# The C and C++ files the last commit added or changed must be laid out as
# .clang-format says. A file whose previous version was not laid out so is
# left alone (it waits for the tree's formatting commit); without a previous
# commit (a shallow clone) nothing is checked.
#   tools/check-format.sh
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here/.."
if ! command -v clang-format >/dev/null; then
  echo "format: clang-format is missing (tools/setup.sh installs it)" >&2
  exit 1
fi
if ! git rev-parse -q --verify HEAD~1 >/dev/null 2>&1; then
  echo "format: no previous commit here, nothing checked"
  exit 0
fi
formatted() # <path for the style> : the text on stdin is laid out as .clang-format says
{
  clang-format --assume-filename="$1" --dry-run -Werror >/dev/null 2>&1
}
bad=()
checked=0
while IFS=$'\t' read -r status old new; do
  path="${new:-$old}"
  case "$path" in *.c|*.cpp|*.h|*.hpp|*.inl) ;; *) continue ;; esac
  case "$status" in A*) old="" ;; M*|T*) ;; R*|C*) ;; *) continue ;; esac
  if [ -n "$old" ] && ! git show "HEAD~1:$old" | formatted "$path"; then
    continue
  fi
  checked=$((checked + 1))
  git show "HEAD:$path" | formatted "$path" || bad+=("$path")
done < <(git diff --name-status -M HEAD~1 HEAD)
if ((${#bad[@]})); then
  echo "format: not laid out as .clang-format says (clang-format -i fixes it):" >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "format: $checked changed files checked"
