-- The workspace under Neovim's own client: the headings of the folder's files as workspace
-- symbols, a link to another file's heading followed (definition), offered (completion) and
-- checked (a heading that file does not have is a diagnostic).
return {
  name = 'index.md',
  files = { ['chapter.md'] = '# Chapter One\n\n## Getting Started\n' },
  text = '# Contents\n\nSee [the start](chapter.md#gettingstarted) and [gone](chapter.md#gone).\n',
  run = function(h)
    local chapter = vim.uri_from_fname(h.folder .. '/chapter.md')
    local symbols
    h.wait(function()
      symbols = h.request('workspace/symbol', { query = 'getst' })
      return #symbols == 1
    end, 'the other file\'s heading as a symbol')
    h.check(symbols[1].name == 'Getting Started' and symbols[1].location.uri == chapter and
            symbols[1].location.range.start.line == 2, vim.inspect(symbols))

    local target = h.request('textDocument/definition', { position = { line = 2, character = 30 } })
    h.check(target and target.uri == chapter and target.range.start.line == 2,
            'the definition is the heading: ' .. vim.inspect(target))

    local diagnostics = h.diagnostics(function(found)
      return #found == 1 and found[1].code == 'missing-heading'
    end, 'the link to a missing heading')
    h.check(diagnostics[1].lnum == 2 and diagnostics[1].col == 65, vim.inspect(diagnostics))

    -- Completion inside a destination: the other file, then its headings' ids.
    vim.api.nvim_buf_set_lines(h.bufnr, 3, 3, false, { '[x](chapter.md#' })
    local list = h.request('textDocument/completion', { position = { line = 3, character = 15 } })
    local ids = {}
    for _, item in ipairs(list.items or list) do ids[#ids + 1] = item.label end
    table.sort(ids)
    h.check(vim.deep_equal(ids, { 'chapterone', 'gettingstarted' }), 'the heading ids: ' .. vim.inspect(ids))
  end,
}
