-- A picture the screenshot run could not take (a view that does not exist
-- yet, no display) is named in the text instead of leaving a hole.
function Image(img)
  local f = io.open(img.src, "rb")
  if f ~= nil then
    f:close()
    return nil
  end
  local caption = pandoc.utils.stringify(img.caption)
  return pandoc.Emph({ pandoc.Str("[Picture not available in this build: " .. caption .. "]") })
end
